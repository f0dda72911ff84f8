#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Result {
    int status;
    std::string output;
};

// Runs grovectl with the given arguments (paths we made ourselves, no shell characters), capturing both streams.
Result grovectl(const std::string& args) {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    const std::string cmd = std::string(build ? build : ".") + "/grovectl " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 256> buf{};
    while (p && fgets(buf.data(), buf.size(), p))
        out += buf.data();
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

class SkeletonCheck : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("grovectl_skeleton_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

constexpr const char* kGood = R"({"format": 1, "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "attachments": {"body": {"body": {"region": "c1_body", "width": 1, "height": 2}}}})";

} // namespace

TEST_F(SkeletonCheck, ReportsEachFileAndFailsOnAnyBadOne) {
    const std::string good = write("good.json", kGood);
    const std::string bad = write("bad.json", R"({"format": 1, "bones": [{"name": "root", "parent": "hip"}]})");
    Result r = grovectl("skeleton-check " + good);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("ok " + good + ": 1 bones, 1 slots, 0 animations"), std::string::npos) << r.output;

    r = grovectl("skeleton-check " + good + " " + bad);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("skeleton 'bad': bone 'root' has unknown parent bone 'hip'"), std::string::npos)
        << r.output;
}

TEST_F(SkeletonCheck, ChecksRegionsAgainstAnAtlas) {
    const std::string good = write("good.json", kGood);
    const std::string atlas =
        write("a.atlas.json", R"({"format": 1, "regions": {"c1_axe": {"page": 0, "x": 0, "y": 0, "w": 1, "h": 1}}})");
    Result r = grovectl("skeleton-check " + good + " --atlas " + atlas);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("names unknown region 'c1_body'"), std::string::npos) << r.output;
}
