// The service's parts on their own: the strict form reader, the settings, the token verifiers (the
// introspection one against a stub endpoint on 127.0.0.1) and the built executable's command line.
#include "BackendTestSupport.h"

#include "backend/FormBody.h"
#include "backend/TokenVerifier.h"

#include "support/LocalHttpServer.h"
#include "support/RunProcess.h"
#include "support/TestFiles.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace grove::test {
namespace {

using backend::BackendConfig;
using backend::FormBody;

TEST(FormBodyTest, ReadsWellFormedFormsOnly) {
    std::string error;
    // A plus sign is a space and %2B is a literal plus, so "1%2B1+2" must become "1+1 2". Decoding
    // the escapes before replacing the plus signs would turn both into spaces.
    auto form = FormBody::parse("a=x%20y&b=1%2B1+2&c=&d=%E2%82%AC", error);
    ASSERT_TRUE(form) << error;
    EXPECT_EQ(form->get("a"), "x y");
    EXPECT_EQ(form->get("b"), "1+1 2");
    // A key with nothing after its equals sign is well formed and has an empty value; a key
    // without the sign is refused below.
    EXPECT_EQ(form->get("c"), "");
    EXPECT_EQ(form->get("d"), "\xE2\x82\xAC");

    // One broken rule per entry: empty body, no equals sign, empty key, trailing separator, empty
    // pair, escapes cut short or not hexadecimal, a repeated key, and a bad escape inside a key.
    // One bad pair rejects the whole form, even where the pairs before it are valid.
    for (const char* bad : {"", "a", "=x", "a=1&", "a=1&&b=2", "a=%", "a=%4", "a=%G0", "a=1&a=2", "%zz=1"})
        EXPECT_FALSE(FormBody::parse(bad, error)) << bad;
}

TEST(FormBodyTest, CleanTextRefusesControlsAndBadUtf8) {
    // Multi-byte characters pass, and so does the tab, although it is a control character.
    EXPECT_TRUE(backend::isCleanText("plain \xC3\xA9 \xF0\x9F\x8C\xB2\ttab"));
    // Two control characters come first, then malformed UTF-8: a lead byte without its
    // continuation, an overlong form, a surrogate, a value above U+10FFFF and a sequence cut off
    // at the end of the text.
    for (const std::string& bad :
         {std::string("a\x01"), std::string("\x7F"), std::string("\xC3\x28"), std::string("\xC0\xAF"),
          std::string("\xED\xA0\x80"), std::string("\xF4\x90\x80\x80"), std::string("\xE2\x82")})
        EXPECT_FALSE(backend::isCleanText(bad));
}

TEST(BackendConfigTest, FlagsOverrideTheFileAndBadSettingsAreNamed) {
    TempDir dir("grove-config");
    const auto file = (dir / "backend.conf").string();
    // Mixes spaced and unspaced pairs with a comment line. The stream is a temporary, so it is
    // closed and its text written out before the settings are read.
    std::ofstream(file) << "# settings\nport = 9000\nthreads=4\nsim-token-key = from-file\npostgres = host=db\n";
    std::string error;
    bool help = false;
    // Covers both spellings of a flag, with an equals sign and with a separate value. The port is
    // in the file and on the command line, and 9100 must win over 9000; threads is only in the
    // file and stays 4.
    auto config = BackendConfig::fromArgs({"--config", file, "--port=9100", "--sqlite", "x.db"}, error, help);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->port, 9100);
    EXPECT_EQ(config->threads, 4);
    EXPECT_EQ(config->simTokenKey, "from-file");
    // The postgres setting from the file still decides the database, although --sqlite was given
    // as a flag.
    EXPECT_TRUE(config->usesPostgres());

    config = BackendConfig::fromArgs({}, error, help);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->simTokenKey, FBSimToken::DEFAULT_KEY) << "the simulator's default, as a setting";
    EXPECT_FALSE(config->usesPostgres());

    // Each case pairs arguments with a part of the expected message. 70000 is a number but lies
    // above 65535, the highest port.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } bad[] = {
        {{"--port", "70000"}, "bad value for port: 70000"},
        {{"--colour", "red"}, "unknown setting: colour"},
        {{"--port"}, "missing value for --port"},
        {{"serve"}, "unexpected argument: serve"},
        {{"--token-verifier", "introspection"}, "token-verifier introspection needs introspection-url"},
        {{"--config", (dir / "missing.conf").string()}, "cannot read"},
    };
    for (const auto& c : bad) {
        EXPECT_FALSE(BackendConfig::fromArgs(c.args, error, help));
        // Searches for the text within the error, so an entry such as "cannot read" need not spell
        // out the whole message.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    std::ofstream(file) << "port 9000\n";
    EXPECT_FALSE(BackendConfig::fromArgs({"--config", file}, error, help));
    EXPECT_NE(error.find("backend.conf:1: expected key = value"), std::string::npos) << error;
}

TEST(BackendExecutableTest, HelpAndBadFlags) {
    // The single quotes added around this path below keep it one word if the build directory
    // contains spaces.
    const std::string exe = (buildDir() / "grove-backend").string();
    auto r = runCommand("'" + exe + "' --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("/fb_services/fb_storage.php"), std::string::npos);
    EXPECT_NE(r.out.find("token-verifier"), std::string::npos);
    r = runCommand("'" + exe + "' --port nope");
    // Bad arguments end with status 2, while a failure to start with valid arguments, as with the
    // database below, ends with 1.
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("bad value for port: nope"), std::string::npos) << r.out;
    // A host that begins with a slash is a socket directory to the PostgreSQL client library, so
    // the attempt fails locally without a name lookup.
    r = runCommand("'" + exe + "' --postgres 'host=/nonexistent-grove port=1'");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("cannot connect to PostgreSQL"), std::string::npos) << r.out;
}

TEST(TokenVerifierTest, IntrospectionAsksTheEndpointAndTrustsOnlyAnActiveMatchingAnswer) {
    // The stub's handlers run on server threads, so the list of headers is guarded on both sides.
    std::mutex mutex;
    std::vector<std::string> seenAuth;
    // Replies by token. "good-user-id" names no application and is still accepted, so the
    // application is compared only when the reply gives one, as "other-app" does. "active-as-text"
    // has the string "true", which does not count as the boolean. "huge" is valid and matches the
    // user, so only its padding of 102400 characters can be the reason to refuse it.
    std::map<std::string, std::string> answers = {
        {"good", R"({"active":true,"sub":"fb1","client_id":"app"})"},
        {"good-user-id", R"({"active":true,"user_id":"fb1"})"},
        {"inactive", R"({"active":false,"sub":"fb1"})"},
        {"other-user", R"({"active":true,"sub":"fb2"})"},
        {"other-app", R"({"active":true,"sub":"fb1","app_id":"app2"})"},
        {"active-as-text", R"({"active":"true","sub":"fb1"})"},
        {"not-json", "<html>"},
        {"huge", std::string(R"({"active":true,"sub":"fb1","pad":")") + std::string(100 * 1024, 'x') + "\"}"},
    };
    LocalHttpServer stub([&](httplib::Server& s) {
        s.Post("/introspect", [&](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex);
                seenAuth.push_back(req.get_header_value("Authorization"));
            }
            const auto token = req.get_param_value("token");
            if (token == "slow")
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            if (token == "error") {
                res.status = 500;
                return;
            }
            const auto it = answers.find(token);
            // A token without an entry is answered as inactive.
            res.set_content(it == answers.end() ? R"({"active":false})" : it->second, "application/json");
        });
    });
    backend::IntrospectionVerifier verifier(stub.url("/introspect"), "Bearer s3cret", std::chrono::seconds(1));
    const struct {
        const char* token;
        bool accepted;
    } cases[] = {{"good", true},       {"good-user-id", true},    {"inactive", false}, {"other-user", false},
                 {"other-app", false}, {"active-as-text", false}, {"not-json", false}, {"huge", false},
                 {"error", false},     {"slow", false},           {"", false}};
    // Every case asks about application "app" and user "fb1"; the replies match or differ from
    // these two.
    for (const auto& c : cases)
        EXPECT_EQ(verifier.verify(c.token, "app", "fb1"), c.accepted) << c.token;
    std::lock_guard lock(mutex);
    ASSERT_FALSE(seenAuth.empty());
    // The authorization value is sent as it was given to the constructor, with the "Bearer" prefix
    // already in it.
    EXPECT_EQ(seenAuth.front(), "Bearer s3cret");
    // An unusable scheme is refused at construction, before there is a token to verify.
    EXPECT_THROW(backend::IntrospectionVerifier("ftp://x/y", "", std::chrono::seconds(1)), std::invalid_argument);
}

TEST(TokenVerifierTest, ServiceWithIntrospectionRefusesWhatTheEndpointRefuses) {
    LocalHttpServer stub([](httplib::Server& s) {
        s.Post("/introspect", [](const httplib::Request& req, httplib::Response& res) {
            const bool ok = req.get_param_value("token") == "real-token";
            res.set_content(ok ? R"({"active":true,"sub":"fb1"})" : R"({"active":false})", "application/json");
        });
    });
    TempDir dir("grove-introspect");
    BackendConfig config;
    std::string why;
    // Has to come first, since it fills in the config; the introspection settings are then put on
    // top, before the service is built from it.
    ASSERT_TRUE(RunningBackend::configure(Database::SQLite, dir.path(), config, why));
    config.tokenVerifier = "introspection";
    config.introspectionUrl = stub.url("/introspect");
    RunningBackend b(config);
    EXPECT_EQ(b.storage({{"a", "app"}, {"u", "fb1"}, {"n", "tsl"}, {"t", "real-token"}}).status, 200);
    // The other tests' simulator token gets 401 here, because the stub knows only "real-token":
    // the endpoint's answer decides, not the form of the token.
    EXPECT_EQ(b.storage({{"a", "app"}, {"u", "fb1"}, {"n", "tsl"}, {"t", simToken("app", "fb1")}}).status, 401);
}

TEST(BackendTimeoutTest, AClientThatStallsMidBodyIsCutOffAndOthersAreServed) {
    TempDir dir("grove-timeout");
    BackendConfig config;
    std::string why;
    ASSERT_TRUE(RunningBackend::configure(Database::SQLite, dir.path(), config, why));
    // Short enough for the cut-off to fall well within the waits below.
    config.readTimeoutSeconds = 1;
    RunningBackend b(config);

    // A plain socket, since an HTTP client would send the complete body and never stall.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(b.port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Announces 100 bytes of body but carries the five of "a=app", so the server is left waiting
    // for another 95.
    const std::string partial = "POST /fb_services/fb_storage.php HTTP/1.1\r\nHost: x\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 100\r\n\r\na=app";
    ASSERT_EQ(::send(fd, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));

    EXPECT_EQ(b.storage({{"a", "app"}, {"u", "fb1"}, {"n", "tsl"}, {"t", simToken("app", "fb1")}}).status, 200)
        << "served while another connection stalls";
    const auto start = std::chrono::steady_clock::now();
    char buf[512];
    pollfd p{fd, POLLIN, 0};
    // A connection closed by the server counts as readable, so poll returns 1 at the cut-off and 0
    // if five seconds pass without one.
    ASSERT_EQ(::poll(&p, 1, 5000), 1) << "the stalled connection was never cut off";
    (void)::recv(fd, buf, sizeof buf, 0);
    // The clock starts after the other client was served, so part of the one-second limit may
    // already be over; four seconds leaves room for a slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    ::close(fd);
    EXPECT_EQ(b.storage({{"a", "app"}, {"u", "fb1"}, {"n", "tsl"}, {"t", simToken("app", "fb1")}}).json,
              (nlohmann::json{{"v", 0}}))
        << "the cut-off save changed nothing";
}

} // namespace
} // namespace grove::test
