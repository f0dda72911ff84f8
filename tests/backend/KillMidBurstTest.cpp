// The service killed (SIGKILL) in the middle of a burst of saves and started again: every save it
// acknowledged is there, and every stored copy is one a client sent for that version, whole.
#include "BackendProcess.h"
#include "BackendTestSupport.h"

#include <atomic>
#include <map>

namespace grove::test {
namespace {

using KillMidBurstTest = BackendOnDatabase;

TEST_P(KillMidBurstTest, NoAcknowledgedCopyIsLostOrTorn) {
    std::vector<std::string> args = {"--port", "0", "--quiet", "true", "--sim-token-key", TEST_TOKEN_KEY};
    if (config.usesPostgres())
        args.insert(args.end(), {"--postgres", config.postgres});
    else
        args.insert(args.end(), {"--sqlite", config.sqlite});

    constexpr int CLIENTS = 16;
    struct Client {
        std::int32_t acknowledged = 0;            // last version the service confirmed
        std::map<std::int32_t, std::string> sent; // version a save would create -> its copy
    };
    std::vector<Client> clients(CLIENTS);
    std::atomic<int> acks{0};
    {
        BackendProcess server(args);
        ASSERT_GT(server.port(), 0);
        std::atomic<bool> killing{false};
        std::vector<std::thread> threads;
        for (int c = 0; c < CLIENTS; ++c)
            threads.emplace_back([&, c] {
                httplib::Client http("127.0.0.1", server.port());
                http.set_read_timeout(std::chrono::seconds(5));
                const std::string user = "kill" + std::to_string(c);
                const std::string token = simToken("app", user);
                auto& me = clients[c];
                for (int n = 0;; ++n) {
                    // Large copies, so a kill can land in the middle of writing one.
                    const std::string copy =
                        std::string(20000 + n % 7 * 1000, static_cast<char>('a' + n % 26)) + "#" + std::to_string(n);
                    me.sent[me.acknowledged + 1] = copy;
                    auto res = http.Post(backend::BackendService::STORAGE_PATH,
                                         formOf({{"a", "app"},
                                                 {"u", user},
                                                 {"n", "tsl"},
                                                 {"d", copy},
                                                 {"v", std::to_string(me.acknowledged)},
                                                 {"t", token}}),
                                         "application/x-www-form-urlencoded");
                    if (!res || res->status != 200) {
                        if (!killing)
                            ADD_FAILURE() << "save failed before the kill: " << (res ? res->status : -1);
                        return; // the service is gone
                    }
                    const auto answer = nlohmann::json::parse(res->body);
                    if (!answer.contains("o"))
                        return;
                    me.acknowledged = answer.at("v").get<std::int32_t>();
                    ++acks;
                }
            });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (acks < 400 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        killing = true;
        server.kill();
        for (auto& t : threads)
            t.join();
    }
    BackendProcess restarted(args);
    ASSERT_GT(restarted.port(), 0);
    httplib::Client http("127.0.0.1", restarted.port());
    int lost = 0, torn = 0;
    for (int c = 0; c < CLIENTS; ++c) {
        const std::string user = "kill" + std::to_string(c);
        auto res = http.Post(backend::BackendService::STORAGE_PATH,
                             formOf({{"a", "app"}, {"u", user}, {"n", "tsl"}, {"t", simToken("app", user)}}),
                             "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        const auto answer = nlohmann::json::parse(res->body);
        const auto version = answer.at("v").get<std::int32_t>();
        // The version of a save whose answer the kill cut off may be there too: one more, not fewer.
        if (version < clients[c].acknowledged || version > clients[c].acknowledged + 1)
            ++lost;
        else if (version > 0 && answer.value("d", "") != clients[c].sent[version])
            ++torn;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(torn, 0);
    EXPECT_GE(acks.load(), 400);
}

INSTANTIATE_TEST_SUITE_P(Databases, KillMidBurstTest, testing::Values(Database::SQLite, Database::PostgreSQL),
                         databaseName);

} // namespace
} // namespace grove::test
