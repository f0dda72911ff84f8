// A device for the kill tests: plays or signs in on a progress store in the given directory, reports
// what it reached on standard output and, when told to, waits there to be killed.
//   storage_cloud_device DIR play          adds 50 to item 1 as device data, saves, exits
//   storage_cloud_device DIR signin-wait   signs in while the cloud does not answer, waits
//   storage_cloud_device DIR signin-saved  signs in, the cloud has no copy, saves, waits
#include "host/TestHostComm.h"

#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/CloudLogStorage2.h"
#include "storage/MainThread.h"

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace grove;

namespace {

void settle(CQueue& queue, test::TestHostComm& comm, CQueue::Clock::time_point& now) {
    for (int i = 0; i < 1000; ++i) {
        BGTask::waitIdle();
        const int delivered = comm.deliver();
        if (queue.size() == 0 && delivered == 0)
            return;
        now += CQueue::DRAIN_INTERVAL;
        queue.check(now);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    const std::string mode = argv[2];
    CQueue queue;
    MainThread::Binding binding(queue);
    CQueue::Clock::time_point now{};
    test::HostCloud cloud;
    auto comm = test::TestHostComm::make(cloud);
    test::ManualCloudCore core(*comm);
    CloudLogStorage2 store("tsl", std::string("#Rw!9pLq%Tz7&uKe*2N"), false, core, nullptr);
    Storage2::setEnvironment({argv[1]});
    Storage2::masterInit({{"tsl", &store}}, true, false, nullptr);
    settle(queue, *comm, now);
    store.setUser(std::nullopt);
    settle(queue, *comm, now);

    if (mode == "play") {
        store.addTransaction(1, store.getItemValue(1, 0) + 50);
        store.commit();
        settle(queue, *comm, now);
        std::printf("played\n");
        return 0;
    }
    UserInfo user;
    user.id = "p1";
    comm->online = mode != "signin-wait";
    store.setUser(user);
    settle(queue, *comm, now);
    store.addTransaction(2, 1); // progress made while the change runs
    store.commit();
    settle(queue, *comm, now);
    std::printf("%s\n", mode.c_str());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
