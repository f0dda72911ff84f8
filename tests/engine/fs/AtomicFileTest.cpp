/*
 * Exercises AtomicFile against real files in a temporary directory made afresh for the tests that
 * touch the disk. They drive it through its static functions, then judge the result from outside:
 * read() gives a file's exact bytes and names() a sorted directory listing, so a leftover
 * temporary shows up as an extra name. directoryOf() is checked on plain strings and needs no
 * directory.
 */
#include "engine/fs/AtomicFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    static std::string read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    grove::test::TempDir tmp_{"atomic"};
    // Initialised from tmp_, so it must stay declared after it: members are constructed in
    // declaration order.
    const fs::path dir = tmp_.path();
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeFileAndLeavesNoTemporary) {
    const auto path = (dir / "f").string();
    ASSERT_TRUE(AtomicFile::write(path, "a much longer first text"));
    // The explicit length 5 keeps the NUL and the two bytes behind it; a plain literal would end
    // at "sh". Being shorter than the first text, it would also expose an old tail left in place.
    ASSERT_TRUE(AtomicFile::write(path, std::string("sh\0rt", 5)));
    EXPECT_EQ(read(path), std::string("sh\0rt", 5));
    EXPECT_EQ(names(), std::vector<std::string>{"f"});
}

TEST_F(AtomicFileTest, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    const auto path = dir / "f";
    ASSERT_TRUE(AtomicFile::write(path.string(), "old"));
    // A directory in the way of the rename.
    std::string error;
    fs::create_directories(dir / "blocked" / "inner");
    // A file cannot be renamed over a directory, so this write gets as far as its last step before
    // failing.
    EXPECT_FALSE(AtomicFile::write((dir / "blocked").string(), "new", &error));
    EXPECT_NE(error.find("rename"), std::string::npos) << error;
    EXPECT_FALSE(AtomicFile::write((dir / "missing" / "f").string(), "new", &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_EQ(read(path), "old");
    EXPECT_EQ(names(), (std::vector<std::string>{"blocked", "f"}));
}

TEST_F(AtomicFileTest, KeepAsideRenamesWithAStampAndNeverOverwrites) {
    const auto path = (dir / "st_msk").string();
    std::vector<std::string> aside;
    for (const char* content : {"first", "second"}) {
        ASSERT_TRUE(AtomicFile::write(path, content));
        // Both rounds run within moments of each other, so a stamp that is merely a coarse time
        // would give the same name twice.
        aside.push_back(AtomicFile::keepAside(path));
        ASSERT_FALSE(aside.back().empty());
        EXPECT_EQ(aside.back().rfind(path + ".bad-", 0), 0u);
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_NE(aside[0], aside[1]);
    EXPECT_EQ(read(aside[0]), "first");
    EXPECT_EQ(read(aside[1]), "second");
    std::string error;
    EXPECT_TRUE(AtomicFile::keepAside(path, &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(AtomicFileTest, OnlyTemporariesOfDeadWritersAreRemoved) {
    // The child exits at once and is reaped below, which leaves a pid that belonged to a real
    // process but is no longer running. _exit skips the exit handlers and stream buffers copied
    // from the parent.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    const auto path = (dir / "st_msk").string();
    const std::string dead = "st_msk.tmp" + std::to_string(child) + "-0";
    const std::string alive = "st_msk.tmp" + std::to_string(::getpid()) + "-7";
    for (const auto& name : {dead, alive, std::string("st_msk"), std::string("st_other.tmp1-0")})
        std::ofstream(dir / name) << "x";
    AtomicFile::removeStaleTemporaries(path);
    // Only the dead child's temporary goes. The one with our own pid belongs to a running process,
    // and st_other's belongs to another target file.
    EXPECT_EQ(names(), (std::vector<std::string>{"st_msk", alive, "st_other.tmp1-0"}));
}

TEST(AtomicFilePathTest, DirectoryOf) {
    EXPECT_EQ(AtomicFile::directoryOf("f"), ".");
    EXPECT_EQ(AtomicFile::directoryOf("/f"), "/");
    EXPECT_EQ(AtomicFile::directoryOf("/a/b/f"), "/a/b");
}

} // namespace
} // namespace engine
