#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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
    std::array<char, 512> buf{};
    while (p && fgets(buf.data(), buf.size(), p))
        out += buf.data();
    const int status = p ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class NativeRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("grovectl_native_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(NativeRun, PrintsTheStartUpExchangeInOrderAndTheFinalState) {
    const Result r = grovectl("native");
    ASSERT_EQ(r.status, 0) << r.output;
    const char* inOrder[] = {
        "sent  component 4 command 4 request 1 arg1 0 arg2 0 data null",
        "reply component 4 command 5 request 1 arg1 2 arg2 2 data null",
        "sent  component 4 command 3 request 2",
        "sent  component 1 command 24 request 1",
        "sent  component 1 command 29 request 2",
        "sent  component 4 command 17 request 3",
        "sent  component 1 command 1 request 0 arg1 1 arg2 3",
        "reply component 1 command 1 request 0 arg1 3",
        "sent  component 1 command 2 request 0",
        "reply component 1 command 1 request 0 arg1 2 arg2 0 data {\"z\":\"1\"}",
        "sent  component 5 command 8 request 0 arg1 0 arg2 0 data {\"i\":\"pub-grove-cleave-test\"",
        "initialised yes",
        "platform Other store variant 0 games variant 0",
        "consent requested 1 required 1 non-personalised 0",
        "game services Play sign-in Error",
    };
    std::size_t at = 0;
    for (const char* line : inOrder) {
        const auto found = r.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.output;
        at = found;
    }
    EXPECT_TRUE(has(r.output, "alert Connection error!: Could not connect to game services."));
}

TEST_F(NativeRun, ADataDirectoryRemembersTheAutomaticSignIn) {
    const std::string args = "native run --data-dir " + dir_.string();
    const Result first = grovectl(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_TRUE(has(first.output, "sent  component 1 command 2 ")) << "first run prompts";
    EXPECT_TRUE(fs::exists(dir_ / "st_msk")) << first.output;
    const Result second = grovectl(args);
    ASSERT_EQ(second.status, 0) << second.output;
    EXPECT_FALSE(has(second.output, "sent  component 1 command 2 ")) << "second run does not prompt";
    EXPECT_TRUE(has(second.output, "game services Play sign-in NotSigned")) << second.output;
}

TEST_F(NativeRun, OptionsAndErrors) {
    const Result plain = grovectl("native run --no-game-services --consent-publisher-id pub-x");
    ASSERT_EQ(plain.status, 0) << plain.output;
    EXPECT_FALSE(has(plain.output, "command 1 request 0 arg1 1 arg2 3")) << "no sign-in asked for";
    EXPECT_TRUE(has(plain.output, "\"i\":\"pub-x\""));
    EXPECT_TRUE(has(plain.output, "game services None sign-in NotSigned"));
    EXPECT_EQ(grovectl("native run --bogus").status, 2);
    EXPECT_EQ(grovectl("native run --data-dir").status, 2);
}

} // namespace
