// grovectl's item-log and per-user store commands, run as the built binary.
#include "CloudTestSupport.h"

namespace grove::test {
namespace {

// The two commands answer bad input differently. Decoding an invalid log is a normal result, with
// status 0 and valid false, while encoding refuses a bad pair with status 1. Error text is
// compared through r.out too.
TEST(GrovectlItemLogTest, EncodesAndDecodesLogs) {
    struct Case {
        std::string args;
        int status;
        std::string out;
    };
    // The nested case relies on a shell to expand $(...), so the encoder's output becomes the
    // decoder's argument.
    const std::vector<Case> cases = {
        {"itemlog encode 1:10", 0, "AQAAAAoAAAA=\n"},
        {"itemlog encode 1:10,5:-3", 0, "AQAAAAoAAAAFAAAA/f///w==\n"},
        {"itemlog decode AQAAAAoAAAA=", 0, "{\"valid\":true,\"entries\":[[1,10]],\"sum\":10}\n"},
        {"itemlog decode AQAAAAoAAAAFAAAA/f///w==", 0, "{\"valid\":true,\"entries\":[[1,10],[5,-3]],\"sum\":7}\n"},
        // Sums do not wrap at 32 bits.
        {"itemlog decode $(" + grovectlCommand("itemlog encode 1:2147483647,2:2147483647") + ")", 0,
         "{\"valid\":true,\"entries\":[[1,2147483647],[2,2147483647]],\"sum\":4294967294}\n"},
        {"itemlog decode YWFhYWFhYWFhYWFh", 0, "{\"valid\":false,\"entries\":[],\"sum\":0}\n"},
        {"itemlog decode 'not base64'", 0, "{\"valid\":false,\"entries\":[],\"sum\":0}\n"},
        {"itemlog encode 1:x", 1, "grovectl itemlog: not a signed 32-bit pair: \"1:x\"\n"},
        {"itemlog encode 1:99999999999", 1, "grovectl itemlog: not a signed 32-bit pair: \"1:99999999999\"\n"},
    };
    for (const auto& c : cases) {
        const CommandResult r = runGrovectl(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// The player's copy is encrypted with a password that depends on the user id, so decoding needs
// both the store password and --user.
TEST_F(CloudTest, StoreDecodeReadsAPlayersCopyWithThePlayersPassword) {
    Device& d = openDevice("a");
    d.store->setUser(player("g:42"));
    settle();
    d.log->addTransaction(3, 12);
    d.store->commit();
    settle();
    const std::string file = d.file("g:42").string();
    // The name joins st_, the store name, _u and the id, with the colon of g:42 written as an
    // underscore.
    ASSERT_EQ(fs::path(file).filename(), "st_tsl_ug_42");

    const CommandResult r = runGrovectl("store decode --password '" + TSL_PASSWORD + "' --user 'g:42' '" + file + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    const auto dict = nlohmann::json::parse(r.out);
    // The transaction for item 3 shows up under the key i|d3.
    EXPECT_TRUE(dict.contains("i|d3"));

    // Same file and store password, but another user id gives another password, so decoding fails.
    const CommandResult wrong =
        runGrovectl("store decode --password '" + TSL_PASSWORD + "' --user 'g:43' '" + file + "'");
    EXPECT_EQ(wrong.status, 1);
    // A user id alone cannot give the password, so the tool names the missing option.
    const CommandResult noPass = runGrovectl("store decode --user 'g:42' '" + file + "'");
    EXPECT_EQ(noPass.status, 1);
    EXPECT_NE(noPass.out.find("--user needs the store password"), std::string::npos) << noPass.out;
}

} // namespace
} // namespace grove::test
