// Costs of the stores: what a commit costs the main thread, and the cipher on a 100 KB store.
#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/MainThread.h"
#include "storage/Storage2.h"
#include "storage/StoreCodec.h"
#include "storage/StringCipher.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
constexpr const char* PASS = "#Rw!9pLq%Tz7&uKe*2N";

// About 100 KB of JSON: a thousand entries of mixed kinds.
grove::Storage2::Dict hundredKilobytes() {
    // The size is measured again before each round, so entries are added until the JSON first
    // reaches 102400 bytes. Dumping everything each time is slow, so callers build the content
    // outside their timed loops.
    grove::Storage2::Dict d = grove::Storage2::Dict::object();
    for (int i = 0; d.dump().size() < 100 * 1024; ++i) {
        d["key" + std::to_string(i)] = std::string(64, static_cast<char>('a' + i % 26));
        d["n" + std::to_string(i)] = i;
        d["t+n" + std::to_string(i) + "-t"] = 40000000 + i;
    }
    return d;
}

// The member order matters. The directory exists before the constructor passes on its path, and
// the queue exists before the binding that refers to it; destruction runs the other way round.
class Harness {
public:
    Harness() : binding_(queue_) { grove::Storage2::setEnvironment({dir_.path().string(), false, false, nullptr}); }
    // Finishes background tasks first, since they may have queued work, then moves the clock on by
    // one drain interval and lets the queue run. It repeats because queued work can start further
    // tasks.
    void settle() {
        do {
            grove::BGTask::waitIdle();
            now_ += grove::CQueue::DRAIN_INTERVAL;
            queue_.check(now_);
        } while (queue_.size() > 0);
    }

private:
    grove::test::TempDir dir_{"storage-bench"};
    grove::CQueue queue_;
    grove::MainThread::Binding binding_;
    // A made-up clock that only settle advances, so draining the queue needs no real waiting.
    grove::CQueue::Clock::time_point now_{};
};

// Only the commit call is timed: deep copy, pre-commit hook and handing the work to a task.
void BM_CommitMainThread100KB(benchmark::State& state) {
    // Must come before the store, because its constructor sets the environment that Storage2 works
    // in.
    Harness harness;
    grove::Storage2 store("bench", PASS, false);
    grove::Storage2::masterInit({{"bench", &store}}, false, false, {});
    // Clears work left by masterInit so that it does not run inside the first timed commit.
    harness.settle();
    const auto content = hundredKilobytes();
    for (const auto& item : content.items())
        store.set(item.key(), item.value());
    int i = 0;
    for (auto _ : state) {
        // A new value each time means that no commit sees the same content as the one before it.
        store.set("counter", ++i);
        store.commit();
        state.PauseTiming();
        harness.settle();
        state.ResumeTiming();
    }
    // The size is taken once, after the loop, and applied to every iteration; the counter's
    // growing digits make only a few bytes of difference.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(store.getData().dump().size()));
}
BENCHMARK(BM_CommitMainThread100KB)->Unit(benchmark::kMicrosecond);

void BM_Encrypt100KB(benchmark::State& state) {
    const std::string json = grove::StoreCodec::toJson(hundredKilobytes());
    for (auto _ : state)
        benchmark::DoNotOptimize(grove::StringCipher::Encrypt(json, PASS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * json.size()));
}
BENCHMARK(BM_Encrypt100KB)->Unit(benchmark::kMicrosecond);

// The rate is over the length of the encrypted text, whereas BM_Encrypt100KB counts the JSON, so
// equal times would not give equal rates.
void BM_Decrypt100KB(benchmark::State& state) {
    const std::string text = grove::StringCipher::Encrypt(grove::StoreCodec::toJson(hundredKilobytes()), PASS);
    for (auto _ : state)
        benchmark::DoNotOptimize(grove::StringCipher::Decrypt(text, PASS));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Decrypt100KB)->Unit(benchmark::kMicrosecond);

// The whole background save of an unchanged store: serialise, encrypt, compare, no write.
void BM_EncodeStore100KB(benchmark::State& state) {
    // Only the dictionary is prepared ahead; building the password string is inside the timing. No
    // byte count is set, so the result is a time and not a rate.
    const auto dict = hundredKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(grove::StoreCodec::encode(dict, std::string(PASS)));
}
BENCHMARK(BM_EncodeStore100KB)->Unit(benchmark::kMicrosecond);

} // namespace
