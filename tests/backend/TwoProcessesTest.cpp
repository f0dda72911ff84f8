// Two grove-backend processes on one database, as behind a load balancer: devices saving one copy
// through either process at random never lose a save silently, and each accepted save makes exactly
// one version.
#include "BackendProcess.h"
#include "BackendTestSupport.h"

#include <atomic>
#include <random>

namespace grove::test {
namespace {

using TwoProcessesTest = BackendOnDatabase;

// Eight threads act as devices, each sending the version it last saw and retrying until its 15
// saves are taken. If two saves were accepted on the same version, the final version would fall
// short of the number accepted.
TEST_P(TwoProcessesTest, SavesThroughEitherProcessAreCompareAndSet) {
    // Port 0 lets each process take a free port, so both can run from the same arguments.
    std::vector<std::string> args = {"--port", "0", "--quiet", "true", "--sim-token-key", TEST_TOKEN_KEY};
    if (config.usesPostgres())
        args.insert(args.end(), {"--postgres", config.postgres});
    else
        args.insert(args.end(), {"--sqlite", config.sqlite});
    BackendProcess first(args);
    BackendProcess second(args);
    ASSERT_GT(first.port(), 0);
    ASSERT_GT(second.port(), 0);

    constexpr int DEVICES = 8, SAVES = 15;
    const std::string token = simToken("app", "fb1");
    std::atomic<int> accepted{0}, conflicts{0}, failures{0};
    std::vector<std::thread> devices;
    for (int d = 0; d < DEVICES; ++d)
        devices.emplace_back([&, d] {
            // Seeding by device number repeats each device's choices of process from run to run;
            // how the threads interleave still varies.
            std::mt19937 pick(static_cast<unsigned>(d));
            httplib::Client a("127.0.0.1", first.port()), b("127.0.0.1", second.port());
            int known = 0;
            // s moves on only when a save is accepted, so a conflict sends the same data again
            // with the version just learned.
            for (int s = 0; s < SAVES;) {
                auto& http = pick() % 2 ? a : b;
                auto res = http.Post(backend::BackendService::STORAGE_PATH,
                                     formOf({{"a", "app"},
                                             {"u", "fb1"},
                                             {"n", "tsl"},
                                             {"d", "dev" + std::to_string(d) + "-" + std::to_string(s)},
                                             {"v", std::to_string(known)},
                                             {"t", token}}),
                                     "application/x-www-form-urlencoded");
                // A failed request ends the device instead of retrying, so a dead process cannot
                // keep this loop spinning.
                if (!res || res->status != 200) {
                    ++failures;
                    return;
                }
                const auto answer = nlohmann::json::parse(res->body);
                // Read before the outcome is looked at: both kinds of answer carry v, so a refused
                // device needs no separate read to catch up.
                known = answer.at("v").get<int>();
                if (answer.contains("o")) {
                    ++accepted;
                    ++s;
                } else {
                    ++conflicts;
                }
            }
        });
    for (auto& t : devices)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(accepted.load(), DEVICES * SAVES);
    EXPECT_GT(conflicts.load(), 0) << "the devices did race";
    httplib::Client http("127.0.0.1", second.port());
    // Sent without d and v, this request must leave the version at 8 * 15 = 120. It asks the
    // second process, which has to know of saves made through the first.
    auto res = http.Post(backend::BackendService::STORAGE_PATH,
                         formOf({{"a", "app"}, {"u", "fb1"}, {"n", "tsl"}, {"t", token}}),
                         "application/x-www-form-urlencoded");
    ASSERT_TRUE(res);
    EXPECT_EQ(nlohmann::json::parse(res->body).at("v").get<int>(), DEVICES * SAVES);
}

INSTANTIATE_TEST_SUITE_P(Databases, TwoProcessesTest, testing::Values(Database::SQLite, Database::PostgreSQL),
                         databaseName);

} // namespace
} // namespace grove::test
