// Cost of one native reply from text to callback, and of one request's encoding.
#include "native/CoreNativeBehaviour.h"
#include "native/GameLib.h"
#include "native/NComm.h"
#include "native/NativeWire.h"
#include "native/Other.h"

#include <benchmark/benchmark.h>

namespace {

using namespace grove;

// Its send and initListener do nothing, so a request made through it gets no answer and sets off
// no listener. The benchmark below supplies the reply itself.
class SilentComm : public NComm {
public:
    void send(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const Json&) override {}

protected:
    // Gives NComm, whose create<SilentComm> builds the object below, access to the protected
    // members.
    friend class NComm;
    using NComm::NComm;
    void initListener() override {}
};

void ParseAndDispatchIsAvailable(benchmark::State& state) {
    auto comm = NComm::create<SilentComm>(nullptr, false);
    auto& bh = CoreNativeBehaviour::getInstance(comm.get());
    auto& gl = comm->getGameLib();
    int answered = 0;
    for (auto _ : state) {
        gl.isAvailable([&](bool) { ++answered; });
        // The third field follows the callback count: 1 on the first pass, 2 once one callback has
        // run. It moves on only if the previous reply reached its callback.
        const std::string reply = NativeWire::encodeReply(
            {1, GameLib::R_IS_AVAILABLE, static_cast<std::int32_t>(answered + 1), 1, 0, Json()});
        bh.onNativeMessage(reply);
    }
    benchmark::DoNotOptimize(answered);
    // Google Benchmark may call this function several times with growing iteration counts, so the
    // comm and the singleton are both torn down at the end of each call.
    comm.reset();
    CoreNativeBehaviour::destroyInstance();
}
BENCHMARK(ParseAndDispatchIsAvailable);

// The reply is encoded once, before the loop, so the timing covers parsing the text and building a
// Score from each entry of its list.
void ParseLeaderboardPage(benchmark::State& state) {
    const std::string reply =
        NativeWire::encodeReply({1, GameLib::R_GET_SCORES, 1, 1, 0, Json{{"l", Other::fakeLeaderboard()}}});
    std::string error;
    for (auto _ : state) {
        auto m = NativeWire::parseReply(reply, error);
        std::vector<Score> scores;
        for (const auto& e : m->data["l"])
            scores.emplace_back(e);
        benchmark::DoNotOptimize(scores);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(ParseLeaderboardPage);

} // namespace
