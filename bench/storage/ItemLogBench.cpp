// Item logs of the progress store: decoding a stored log and merging two devices' logs.
#include "storage/CloudLogStorage2.h"

#include <benchmark/benchmark.h>

namespace {

using grove::CloudLogStorage2;

// Builds entries + 1 records: a fixed first one, then times two apart with amounts cycling from 1
// to 7. Offset 0 gives 2000, 2002, 2004 and offset 1 gives 2001, 2003, 2005, so two such logs
// share just the first record and interleave after it.
CloudLogStorage2::Log makeLog(int entries, int offset) {
    CloudLogStorage2::Log log{{1000, 100}};
    for (int i = 0; i < entries; ++i)
        log.emplace_back(2000 + 2 * i + offset, 1 + (i % 7));
    return log;
}

// The text is encoded once outside the loop, while log and sum are new in each iteration, so no
// decoded entries carry over.
void BM_ItemLogDecode(benchmark::State& state) {
    const std::string text = CloudLogStorage2::encodeLog(makeLog(static_cast<int>(state.range(0)), 0));
    for (auto _ : state) {
        CloudLogStorage2::Log log;
        std::int64_t sum = 0;
        benchmark::DoNotOptimize(CloudLogStorage2::readEncodedData(text, log, sum));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ItemLogDecode)->Arg(100)->Arg(10000);

void BM_ItemLogEncode(benchmark::State& state) {
    const auto log = makeLog(static_cast<int>(state.range(0)), 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(CloudLogStorage2::encodeLog(log));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ItemLogEncode)->Arg(100)->Arg(10000);

// Saved-game requests go nowhere: the merge itself is what is measured.
class IdleCore : public grove::CloudCore, public grove::CloudSavedGames {
public:
    // The one object plays both roles, so the store's saved-game calls also land in the empty
    // overrides below.
    grove::CloudSavedGames& getSavedGames() override { return *this; }
    // Drops the action instead of running it, so work put off through this call does not happen
    // during the benchmark.
    void waitForSeconds(float, Action) override {}
    void loadStorageData(const std::string&, const std::string&, bool, bool) override {}
    void setStorageData(const std::string&, const std::string&, bool, std::int32_t, const std::string&, bool,
                        DoneCB) override {}
    void setSavedGameCB(const std::string&, StorageDataCB, ConflictCB) override {}
};

// Two devices' logs of one item sharing a base, interleaved in time.
void BM_ItemLogMerge(benchmark::State& state) {
    IdleCore core;
    CloudLogStorage2 store("tsl", std::string("pass"), false, core, nullptr);
    const int n = static_cast<int>(state.range(0));
    // The key is the same one that the other side uses, so the two logs meet as versions of one
    // entry.
    const grove::Storage2::Dict mine{{"i|d1", CloudLogStorage2::encodeLog(makeLog(n, 0))}};
    const std::string theirs = CloudLogStorage2::encodeLog(makeLog(n, 1));
    for (auto _ : state) {
        // Puts the store back to its own log and builds a new copy of the other side with the
        // clock stopped. Without this, later iterations would start from the result of an earlier
        // merge.
        state.PauseTiming();
        store.setData(nullptr, mine);
        grove::Storage2::Dict other{{"i|d1", theirs}};
        state.ResumeTiming();
        store.onStorageHasConflict(other);
    }
    // Counts n records from each side and leaves out the shared first one: n = 100 reports 200
    // items per merge.
    state.SetItemsProcessed(state.iterations() * 2 * n);
}
BENCHMARK(BM_ItemLogMerge)->Arg(100)->Arg(10000);

} // namespace
