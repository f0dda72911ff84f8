// The service as the clients speak to it, on SQLite and on PostgreSQL: loads and compare-and-set
// saves, requests registered and completed, tokens, malformed and oversized bodies, health.
#include "BackendTestSupport.h"

namespace grove::test {
namespace {

using backend::BackendService;
using Fields = std::vector<std::pair<std::string, std::string>>;

// The three fields that identify a caller, with a fresh token that matches both app and user; a
// test that wants a bad identity spells the fields out instead.
Fields caller(const std::string& user = "fb1") {
    return {{"a", "app"}, {"u", user}, {"t", simToken("app", user)}};
}
// Appends without looking for duplicates, so a field given on both sides is sent twice.
Fields operator+(Fields a, const Fields& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

using BackendServiceTest = BackendOnDatabase;

TEST_P(BackendServiceTest, SavesAreCompareAndSetOnTheVersion) {
    auto& b = backend();
    auto r = b.storage(Fields{{"n", "tsl"}} + caller());
    ASSERT_EQ(r.status, 200);
    EXPECT_EQ(r.json, (nlohmann::json{{"v", 0}})) << "nothing stored yet";

    // A save names the version it was built on, 0 when nothing is stored. The answer's "v" is the
    // new version and "o" marks the save as accepted, so 0 becomes 1 here and 1 becomes 2 in the
    // next save.
    r = b.storage(Fields{{"n", "tsl"}, {"d", "copy-1"}, {"v", "0"}} + caller());
    EXPECT_EQ(r.json, (nlohmann::json{{"v", 1}, {"o", 1}}));
    r = b.storage(Fields{{"n", "tsl"}, {"d", "copy-2"}, {"v", "1"}} + caller());
    EXPECT_EQ(r.json, (nlohmann::json{{"v", 2}, {"o", 1}}));

    // A second device that still knows version 1 loses, and gets the server's copy to merge.
    r = b.storage(Fields{{"n", "tsl"}, {"d", "other-device"}, {"v", "1"}} + caller());
    // A refused save still has status 200; "c" in place of "o" tells the client. Version and copy
    // come in the same answer, so it can merge and retry on version 2 without another load.
    EXPECT_EQ(r.json, (nlohmann::json{{"v", 2}, {"c", 1}, {"d", "copy-2"}}));
    // The load shows that the refused save left neither its copy nor a new version behind.
    r = b.storage(Fields{{"n", "tsl"}} + caller());
    EXPECT_EQ(r.json, (nlohmann::json{{"v", 2}, {"d", "copy-2"}}));

    // Copies far over the HTTP library's own 8 KiB form limit are ordinary.
    const std::string large(200 * 1024, 'L');
    EXPECT_EQ(b.storage(Fields{{"n", "big"}, {"d", large}, {"v", "0"}} + caller()).json.value("o", 0), 1);
    EXPECT_EQ(b.storage(Fields{{"n", "big"}} + caller()).json.value("d", ""), large);

    // Copies are per app, user and store.
    EXPECT_EQ(b.storage(Fields{{"n", "msk"}} + caller()).json, (nlohmann::json{{"v", 0}}));
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller("fb2")).json, (nlohmann::json{{"v", 0}}));
}

TEST_P(BackendServiceTest, CopiesSurviveARestart) {
    // The copy mixes a two-byte UTF-8 character with a space, plus, slash and equals sign, which a
    // form has to escape, so an encoding slip on the way in or out would show as well as a lost
    // row.
    backend().storage(Fields{{"n", "tsl"}, {"d", "kept \xC3\xA9 +/="}, {"v", "0"}} + caller());
    // The config was filled once in SetUp, so the second service opens the same database as the
    // first.
    restart();
    EXPECT_EQ(backend().storage(Fields{{"n", "tsl"}} + caller()).json,
              (nlohmann::json{{"v", 1}, {"d", "kept \xC3\xA9 +/="}}));
}

TEST_P(BackendServiceTest, RequestsAreCompletedWithEnoughInvitedFriendsAndReportedOnce) {
    auto& b = backend();
    // Here "i" lists the invited friends and "c" is how many of them must answer; a completion
    // sends "p", the friends who did.
    const Fields reg = Fields{{"d", "life"}, {"i", "f1,f2,f3"}, {"c", "2"}} + caller();
    ASSERT_EQ(b.requests(reg).status, 200);

    EXPECT_EQ(b.requests(Fields{{"d", "axe"}, {"p", "f1,f2"}} + caller()).status, 404);
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f1,f9"}} + caller()).status, 409) << "f9 was not invited";
    // Two entries but one distinct friend, which is short of the two needed.
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f1,f1"}} + caller()).status, 409) << "one friend, twice";
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f1,f2"}} + caller("fb2")).status, 404) << "not fb2's request";

    // The answering friends come in another order than they were invited, and one invited friend
    // is absent: two out of three is enough.
    auto r = b.requests(Fields{{"d", "life"}, {"p", "f3,f1"}} + caller());
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.json.value("o", 0), 1);
    // A client that never received the first answer has to be able to send the completion again.
    // The retry must not queue a second report, which the two loads below check.
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f3,f1"}} + caller()).status, 200) << "a retry succeeds";

    // The owner hears of it in the next storage answer, once.
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json, (nlohmann::json{{"v", 0}, {"r", "life"}}));
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json, (nlohmann::json{{"v", 0}}));

    // Asking again starts a new round; recipients add up.
    ASSERT_EQ(b.requests(Fields{{"d", "life"}, {"i", "f4"}, {"c", "2"}} + caller()).status, 200);
    // f2 was invited only in the first round and f4 only in the second, so this passes only if the
    // second registration kept the earlier recipients.
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f4,f2"}} + caller()).status, 200);
    // The report travels on the answer to a save as well as on that to a load. Nothing was saved
    // under this store before, hence version 0 going to 1.
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}, {"d", "x"}, {"v", "0"}} + caller()).json,
              (nlohmann::json{{"v", 1}, {"o", 1}, {"r", "life"}}));
}

TEST_P(BackendServiceTest, WithoutAValidTokenNothingChanges) {
    auto& b = backend();
    // Leaves version 1 stored, so the saves below that send "v" 1 would be accepted if the token
    // were ignored; a version conflict cannot hide a missing check.
    b.storage(Fields{{"n", "tsl"}, {"d", "mine"}, {"v", "0"}} + caller());
    // Each case is wrong in one respect only. The token signed with another key has an expiry
    // decades ahead, and the expired one is signed with the right key, so neither can be refused
    // for the other's reason.
    const struct {
        const char* name;
        Fields who;
    } cases[] = {
        {"no token", {{"a", "app"}, {"u", "fb1"}}},
        {"empty token", {{"a", "app"}, {"u", "fb1"}, {"t", ""}}},
        {"another user's token", {{"a", "app"}, {"u", "fb1"}, {"t", simToken("app", "fb2")}}},
        {"another app's token", {{"a", "app"}, {"u", "fb1"}, {"t", simToken("app2", "fb1")}}},
        {"signed with another key",
         {{"a", "app"}, {"u", "fb1"}, {"t", FBSimToken::sign(FBSimToken::DEFAULT_KEY, "app", "fb1", 4102444800)}}},
        {"expired", {{"a", "app"}, {"u", "fb1"}, {"t", FBSimToken::sign(TEST_TOKEN_KEY, "app", "fb1", 1000)}}},
        {"tampered", {{"a", "app"}, {"u", "fb1"}, {"t", simToken("app", "fb1") + "0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.storage(Fields{{"n", "tsl"}, {"d", "theirs"}, {"v", "1"}} + c.who).status, 401);
        EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + c.who).status, 401);
        EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"i", "f1"}, {"c", "1"}} + c.who).status, 401);
    }
    // Still version 1 with the first copy: none of the refused saves was applied.
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json, (nlohmann::json{{"v", 1}, {"d", "mine"}}));
    // An unknown request gives 404, while a known one with too few valid answers gives 409, so the
    // status itself shows that no registration got through.
    EXPECT_EQ(b.requests(Fields{{"d", "life"}, {"p", "f1"}} + caller()).status, 404) << "nothing was registered";
}

TEST_P(BackendServiceTest, MalformedBodiesAre400AndChangeNothing) {
    auto& b = backend();
    // A valid token goes on the end of the form cases that carry an identity, so that they fail
    // for their malformed part and not with 401.
    const std::string t = "&t=" + httplib::detail::encode_query_param(simToken("app", "fb1"));
    // The bodies are written out raw because formOf() would escape the very faults under test. In
    // "bad escape" the token's leading "&" follows "%4", leaving the escape one digit short. "1e3"
    // begins with a digit, so a parser that stops at the first odd character would take it for 1.
    // In "%C3%28" the first byte opens a two-byte UTF-8 sequence that the second does not
    // continue.
    const struct {
        const char* name;
        std::string path;
        std::string body;
        std::string type;
    } cases[] = {
        {"empty", BackendService::STORAGE_PATH, "", "application/x-www-form-urlencoded"},
        {"not a form", BackendService::STORAGE_PATH, "{\"a\":1}", "application/json"},
        {"bad escape", BackendService::STORAGE_PATH, "a=app&u=fb1&n=ts%4" + t, "application/x-www-form-urlencoded"},
        {"pair without =", BackendService::STORAGE_PATH, "a=app&u=fb1&n" + t, "application/x-www-form-urlencoded"},
        {"field twice", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&n=msk" + t,
         "application/x-www-form-urlencoded"},
        {"unknown field", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&x=1" + t,
         "application/x-www-form-urlencoded"},
        {"missing store name", BackendService::STORAGE_PATH, "a=app&u=fb1" + t, "application/x-www-form-urlencoded"},
        {"save without version", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&d=x" + t,
         "application/x-www-form-urlencoded"},
        {"version not decimal", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&d=x&v=1e3" + t,
         "application/x-www-form-urlencoded"},
        {"negative version", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&d=x&v=-1" + t,
         "application/x-www-form-urlencoded"},
        {"control character", BackendService::STORAGE_PATH, "a=app&u=fb1&n=t%01sl" + t,
         "application/x-www-form-urlencoded"},
        {"invalid UTF-8", BackendService::STORAGE_PATH, "a=app&u=fb1&n=tsl&d=%C3%28&v=0" + t,
         "application/x-www-form-urlencoded"},
        {"register and complete at once", BackendService::REQUESTS_PATH, "d=life&i=f1&c=1&p=f1&a=app&u=fb1" + t,
         "application/x-www-form-urlencoded"},
        {"register without count", BackendService::REQUESTS_PATH, "d=life&i=f1&a=app&u=fb1" + t,
         "application/x-www-form-urlencoded"},
        {"zero answers needed", BackendService::REQUESTS_PATH, "d=life&i=f1&c=0&a=app&u=fb1" + t,
         "application/x-www-form-urlencoded"},
        {"empty id in list", BackendService::REQUESTS_PATH, "d=life&i=f1,,f2&c=1&a=app&u=fb1" + t,
         "application/x-www-form-urlencoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = b.post(c.path, c.body, c.type);
        EXPECT_EQ(r.status, 400);
        // A body that is not JSON is parsed to a discarded value, for which contains() is false,
        // so it fails this check without throwing.
        EXPECT_TRUE(r.json.contains("e"));
    }
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json, (nlohmann::json{{"v", 0}}));
}

TEST_P(BackendServiceTest, SizeCapsAndHealth) {
    // The limits must be set before the first backend() call, which builds the service from
    // config; later changes would not reach it.
    config.maxBodyBytes = 64 * 1024;
    config.maxCopyBytes = 1000;
    auto& b = backend();
    // 1001 bytes is one over the copy limit but far below the 64 KiB body limit, so the request is
    // read and then refused as 400. The 70 KiB copy below exceeds the body limit itself and gets
    // 413.
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}, {"d", std::string(1001, 'x')}, {"v", "0"}} + caller()).status, 400);
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}, {"d", std::string(70 * 1024, 'x')}, {"v", "0"}} + caller()).status, 413);
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json, (nlohmann::json{{"v", 0}}));

    httplib::Client client("127.0.0.1", b.port());
    auto health = client.Get(BackendService::HEALTH_PATH);
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(nlohmann::json::parse(health->body).value("status", ""), "ok");
}

TEST_P(BackendServiceTest, LogLinesHoldNoBodiesIdsOrTokens) {
    // SetUp leaves the service quiet, so logging has to be turned on before backend() starts it.
    config.quiet = false;
    auto& b = backend();
    const auto token = simToken("app", "secret-user-7");
    b.storage(
        Fields{{"n", "tsl"}, {"d", "private-copy"}, {"v", "0"}, {"a", "app"}, {"u", "secret-user-7"}, {"t", token}});
    // A refused request is logged too, and its bad token must stay out of the line just like a
    // good one.
    b.storage(Fields{{"n", "tsl"}, {"a", "app"}, {"u", "secret-user-7"}, {"t", "wrong"}});
    const auto lines = b.logLines();
    // Exactly two lines: the health probes that RunningBackend sends while starting must not
    // appear among them.
    ASSERT_EQ(lines.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a prefix test; what follows
    // the status is left open.
    EXPECT_EQ(lines[0].rfind("POST /fb_services/fb_storage.php 200 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("POST /fb_services/fb_storage.php 401 ", 0), 0u) << lines[1];
    for (const auto& line : lines)
        for (const auto& secret : std::vector<std::string>{"secret-user-7", "private-copy", token, "wrong"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_P(BackendServiceTest, ConcurrentSavesOfOneCopyNeverLoseOneSilently) {
    auto& b = backend();
    // 8 devices each save 10 times, each from the version it last saw, merging on conflict.
    constexpr int DEVICES = 8, SAVES = 10;
    std::vector<std::thread> devices;
    std::mutex mutex;
    int accepted = 0;
    for (int d = 0; d < DEVICES; ++d)
        devices.emplace_back([&, d] {
            // Every device starts from version 0, so the first round already makes them compete
            // for version 1.
            int known = 0;
            for (int s = 0; s < SAVES;) {
                const auto r = b.storage(Fields{{"n", "tsl"},
                                                {"d", "dev" + std::to_string(d) + "-" + std::to_string(s)},
                                                {"v", std::to_string(known)}} +
                                         caller());
                // In a thread this assertion returns from the lambda only; the other devices carry
                // on, and the totals at the end then fall short.
                ASSERT_EQ(r.status, 200);
                // Accepted or refused, the answer holds the version now stored, so a device that
                // lost retries from there.
                known = r.json.at("v").get<int>();
                // The save counter moves only on acceptance. A refused save is repeated with the
                // same number, so a device finishes after ten accepted saves, however many tries
                // they take.
                if (r.json.contains("o")) {
                    std::lock_guard lock(mutex);
                    ++accepted;
                    ++s;
                }
            }
        });
    for (auto& t : devices)
        t.join();
    EXPECT_EQ(accepted, DEVICES * SAVES);
    // If two saves based on version 5 were both accepted, both would be counted but the version
    // would reach only 6, and the final version would end below 80.
    EXPECT_EQ(b.storage(Fields{{"n", "tsl"}} + caller()).json.at("v"), DEVICES * SAVES)
        << "every accepted save made exactly one version";
}

// Runs every test above once per database, with the name from databaseName in the test's name.
INSTANTIATE_TEST_SUITE_P(Databases, BackendServiceTest, testing::Values(Database::SQLite, Database::PostgreSQL),
                         databaseName);

} // namespace
} // namespace grove::test
