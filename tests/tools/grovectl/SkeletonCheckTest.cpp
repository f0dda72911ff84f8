/*
 * Writes small skeleton and atlas files to a temporary directory, runs grovectl skeleton-check on
 * them and checks the exit status and the printed report.
 */
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using grove::test::CommandResult;
using grove::test::runGrovectl;

class SkeletonCheck : public ::testing::Test {
protected:
    // Returns the full path, ready to be put on the command line and to be looked for in the
    // output.
    std::string write(const std::string& name, const std::string& text) {
        grove::test::writeFile(dir_ / name, text);
        return (dir_ / name).string();
    }
    grove::test::TempDir dir_{"grovectl-skeleton"};
};

// Valid on its own: it names a region but no atlas, and has no animations, hence the "0
// animations" in the report.
constexpr const char* kGood = R"({"format": 1, "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "attachments": {"body": {"body": {"region": "c1_body", "width": 1, "height": 2}}}})";

} // namespace

TEST_F(SkeletonCheck, ReportsEachFileAndFailsOnAnyBadOne) {
    const std::string good = write("good.json", kGood);
    // The sole bone names a parent that is not in the list.
    const std::string bad = write("bad.json", R"({"format": 1, "bones": [{"name": "root", "parent": "hip"}]})");
    CommandResult r = runGrovectl("skeleton-check " + good);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ok " + good + ": 1 bones, 1 slots, 0 animations"), std::string::npos) << r.out;

    // One bad file is enough to turn the status of the whole run to 1, even with a good file
    // before it.
    r = runGrovectl("skeleton-check " + good + " " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("skeleton 'bad': bone 'root' has unknown parent bone 'hip'"), std::string::npos) << r.out;
}

// The skeleton is the one that passes above without an atlas. Given an atlas that holds c1_axe
// alone, its region c1_body can be looked up and is refused.
TEST_F(SkeletonCheck, ChecksRegionsAgainstAnAtlas) {
    const std::string good = write("good.json", kGood);
    const std::string atlas =
        write("a.atlas.json", R"({"format": 1, "regions": {"c1_axe": {"page": 0, "x": 0, "y": 0, "w": 1, "h": 1}}})");
    CommandResult r = runGrovectl("skeleton-check " + good + " --atlas " + atlas);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("names unknown region 'c1_body'"), std::string::npos) << r.out;
}
