// grovectl against input that once hung it or made it abort: FIFOs and folders as stores, documents nested too
// deep, long runs of the generator, and where its usage goes.
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using grove::test::CommandResult;
using grove::test::RunOptions;
using grove::test::runCommand;
using grove::test::runGrovectl;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(GrovectlOutsideInput, StoreDecodeOfWhatIsNotARegularFileIsAClearError) {
    grove::test::TempDir dir("grovectl-input");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    for (const char* name : {"fifo", "folder"}) {
        SCOPED_TRACE(name);
        // The time-out turns a hang into status 124 instead of a test that never ends.
        const CommandResult r =
            runCommand("timeout 20 " + grove::test::grovectlCommand("store decode '" + (dir / name).string() + "'"));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_TRUE(has(r.out, "cannot read " + (dir / name).string() + ": not a regular file")) << r.out;
    }
}

TEST(GrovectlOutsideInput, StoreEncodeRefusesADocumentNestedTooDeep) {
    grove::test::TempDir dir("grovectl-input");
    grove::test::writeFile(dir / "deep.json", "{\"ts\":" + std::string(100000, '[') + std::string(100000, ']') + "}");
    const CommandResult r =
        runGrovectl("store encode '" + (dir / "st_x").string() + "'", RunOptions::stdinFrom((dir / "deep.json").string()));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(has(r.out, "standard input refused: JSON nested deeper than 256 levels")) << r.out;
    EXPECT_FALSE(fs::exists(dir / "st_x"));
}

TEST(GrovectlOutsideInput, GroupsStreamsItsOutputInBoundedMemory) {
    // 600 groups print 21 MB; holding them as one document took 180 MB and aborted under this limit. The tool
    // itself maps about 100 MB of libraries in the debug build (the bundle command brings libzip and its crypto).
    std::string multipliers = "2";
    for (int i = 1; i < 600; ++i)
        multipliers += ",2";
    const CommandResult r = runCommand("ulimit -v 150000; " +
                                       grove::test::grovectlCommand("groups --seed 1 --multipliers " + multipliers) +
                                       " | tail -c 2");
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 400);
    EXPECT_EQ(r.out, "]\n");
}

TEST(GrovectlOutsideInput, UsageAskedForGoesToStandardOutput) {
    for (const char* args : {"--help", "store --help", "itemlog --help"}) {
        SCOPED_TRACE(args);
        const CommandResult r = runGrovectl(args, RunOptions::errApart());
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(has(r.out, "usage: grovectl")) << r.out;
        EXPECT_EQ(r.err, "");
    }
    const CommandResult wrong = runGrovectl("", RunOptions::errApart());
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_TRUE(has(wrong.err, "usage: grovectl"));
}

} // namespace
