/*
 * Checks how readRegularFile sorts paths into read, too large, not regular and missing. One
 * temporary folder holds the specimens, and a table runs them through the same call with a cap of
 * 64 bytes, comparing status, text and error.
 */
#include "engine/fs/RegularFile.h"

#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Status = FileText::Status;

TEST(RegularFileTest, OnlyRegularFilesWithinTheCapAreRead) {
    grove::test::TempDir dir("regular-file");
    grove::test::writeFile(dir / "small", "hello");
    grove::test::writeFile(dir / "large", std::string(100, 'x'));
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that just
    // opened the path would hang here.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "folder");
    // The link leads to a device that never reports an end, so its target's type must decide, not
    // its length.
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink(dir / "small", dir / "link");
    struct Case {
        const char* name;
        Status status;
        const char* text;
    };
    const Case cases[] = {
        {"small", Status::Read, "hello"},      {"link", Status::Read, "hello"},
        {"large", Status::TooLarge, ""},       {"fifo", Status::NotRegular, ""},
        {"folder", Status::NotRegular, ""},    {"zero", Status::NotRegular, ""},
        {"missing", Status::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileText file = readRegularFile((dir / c.name).string(), 64);
        EXPECT_EQ(file.status, c.status) << file.error;
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(file.ok(), c.status == Status::Read);
        EXPECT_EQ(file.error.empty(), c.status == Status::Read);
    }
}

} // namespace
} // namespace engine
