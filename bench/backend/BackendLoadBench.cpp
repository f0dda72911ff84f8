// A bounded load run of grove-backend on loopback: 64 clients, 20,000 mixed load/save/request calls,
// against SQLite and against a private PostgreSQL server. Every client owns its copy, so every save must
// be accepted with exactly the next version and every load must give back the last save: anything else
// counts as lost or reordered.
#include "PostgresServer.h"

#include "backend/BackendService.h"
#include "native/FBSimToken.h"

#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

using namespace grove;

constexpr int CLIENTS = 64;
constexpr int CALLS = 20000;
const std::string KEY = "bench-key";

std::string formOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields)
        out += (out.empty() ? "" : "&") + k + "=" + httplib::detail::encode_query_param(v);
    return out;
}

struct ClientStats {
    std::vector<double> latencies; // ms
    int errors = 0;
    int lost = 0;      // a save refused or a load that did not give back the last save
    int reordered = 0; // an accepted save that did not make exactly the next version
};

void runClient(int port, int index, int calls, ClientStats& stats) {
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true);
    http.set_read_timeout(std::chrono::seconds(30));
    const std::string user = "bench" + std::to_string(index);
    const std::string token = FBSimToken::sign(KEY, "app", user, static_cast<std::int64_t>(std::time(nullptr)) + 3600);
    std::int32_t version = 0;
    std::string last;
    for (int i = 0; i < calls; ++i) {
        std::string path = backend::BackendService::STORAGE_PATH, body, copy;
        const int kind = i % 10; // 5 saves, 3 loads, 1 register, 1 complete
        if (kind < 5) {
            copy = std::string(2000 + (i % 13) * 100, static_cast<char>('a' + i % 26)) + std::to_string(i);
            body = formOf(
                {{"a", "app"}, {"u", user}, {"n", "tsl"}, {"d", copy}, {"v", std::to_string(version)}, {"t", token}});
        } else if (kind < 8) {
            body = formOf({{"a", "app"}, {"u", user}, {"n", "tsl"}, {"t", token}});
        } else {
            path = backend::BackendService::REQUESTS_PATH;
            const std::string data = "item" + std::to_string(i / 10);
            body = kind == 8
                       ? formOf({{"d", data}, {"i", "f1,f2,f3"}, {"c", "2"}, {"a", "app"}, {"u", user}, {"t", token}})
                       : formOf({{"d", data}, {"p", "f1,f3"}, {"a", "app"}, {"u", user}, {"t", token}});
        }
        const auto start = std::chrono::steady_clock::now();
        auto res = http.Post(path.c_str(), body, "application/x-www-form-urlencoded");
        stats.latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!res || res->status != 200) {
            if (stats.errors++ == 0)
                std::fprintf(stderr, "client %d: %s\n", index,
                             res ? ("HTTP " + std::to_string(res->status)).c_str()
                                 : httplib::to_string(res.error()).c_str());
            continue;
        }
        if (path != backend::BackendService::STORAGE_PATH)
            continue;
        const auto answer = nlohmann::json::parse(res->body, nullptr, false);
        if (!answer.is_object() || !answer.contains("v")) {
            ++stats.errors;
            continue;
        }
        const auto v = answer["v"].get<std::int32_t>();
        if (kind < 5) {
            if (!answer.contains("o")) {
                ++stats.lost;
                version = v;
                continue;
            }
            if (v != version + 1)
                ++stats.reordered;
            version = v;
            last = copy;
        } else if (v != version || answer.value("d", "") != last) {
            ++stats.lost;
        }
    }
}

void loadRun(benchmark::State& state, bool postgres) {
    test::TempDir dir("grove-backend-bench");
    backend::BackendConfig config;
    config.port = 0;
    config.threads = CLIENTS;
    config.quiet = true;
    config.simTokenKey = KEY;
    config.sqlite = (dir / "bench.sqlite3").string();
    if (postgres) {
        std::string why;
        test::PostgresServer::durable = true;
        auto* pg = test::PostgresServer::get(why);
        if (!pg) {
            state.SkipWithError(why.c_str());
            return;
        }
        config.postgres = pg->newDatabase();
        config.postgresConnections = 16;
    }
    for (auto _ : state) {
        backend::BackendService service(config, backend::BackendStore::open(config),
                                        backend::TokenVerifier::fromConfig(config), {});
        const int port = service.bind();
        std::thread server([&] { service.listen(); });
        {
            httplib::Client probe("127.0.0.1", port); // closed before the run: it would hold a server thread
            while (!probe.Get(backend::BackendService::HEALTH_PATH))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }

        std::vector<ClientStats> stats(CLIENTS);
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> clients;
        for (int c = 0; c < CLIENTS; ++c) {
            clients.emplace_back(runClient, port, c, CALLS / CLIENTS + (c < CALLS % CLIENTS ? 1 : 0),
                                 std::ref(stats[c]));
            // The HTTP library listens with a backlog of 5: 64 connections opened in the same instant
            // overflow it (the kernel drops SYNs, retried after a second). Clients arrive a little apart.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        for (auto& t : clients)
            t.join();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        service.stop();
        server.join();

        std::vector<double> all;
        int errors = 0, lost = 0, reordered = 0;
        for (const auto& s : stats) {
            all.insert(all.end(), s.latencies.begin(), s.latencies.end());
            errors += s.errors;
            lost += s.lost;
            reordered += s.reordered;
        }
        std::sort(all.begin(), all.end());
        const auto at = [&](double q) {
            return all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))];
        };
        state.counters["calls"] = static_cast<double>(all.size());
        state.counters["calls_per_s"] = static_cast<double>(all.size()) / seconds;
        state.counters["p50_ms"] = at(0.50);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = all.back();
        state.counters["errors"] = errors;
        state.counters["lost"] = lost;
        state.counters["reordered"] = reordered;
    }
}

void BM_LoadSQLite(benchmark::State& state) {
    loadRun(state, false);
}
void BM_LoadPostgreSQL(benchmark::State& state) {
    loadRun(state, true);
}

BENCHMARK(BM_LoadSQLite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPostgreSQL)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
