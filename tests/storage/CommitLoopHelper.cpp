// Test helper: commits a store in an endless loop and prints each committed counter, so that a test
// can kill it at chosen moments. Usage: storage_commit_loop DIR PASSWORD
#include "CrashPayload.h"
#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/MainThread.h"
#include "storage/Storage2.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: storage_commit_loop DIR PASSWORD\n");
        return 2;
    }
    grove::CQueue queue;
    grove::MainThread::Binding binding(queue);
    auto now = grove::CQueue::Clock::time_point{};
    const auto settle = [&] {
        do {
            grove::BGTask::waitIdle();
            now += grove::CQueue::DRAIN_INTERVAL;
            queue.check(now);
        } while (queue.size() > 0);
    };
    grove::Storage2::setEnvironment({argv[1], false, false, nullptr});
    grove::Storage2 store("crash", std::string(argv[2]), false);
    grove::Storage2::masterInit({{"crash", &store}}, false, false, {});
    settle();
    std::int64_t n = store.get("n", std::int64_t{0});
    for (;;) {
        ++n;
        store.set("n", n).set("payload", grove::test::payloadFor(n)).set("tail", n);
        store.commit();
        settle();
        std::printf("%lld\n", static_cast<long long>(n));
        std::fflush(stdout);
    }
}
