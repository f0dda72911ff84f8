/*
 * Runs the toast queue: Enqueue adds an entry and starts the routine if none is running, and the
 * routine shows entries in order until the queue is empty, then switches the object off.
 */
#include "ui/UIToast.h"

#include "engine/core/GameObject.h"

#include <utility>

namespace grove {

std::shared_ptr<ToastData> UIToast::Enqueue(std::string data, float toastDuration) {
    auto toast = std::make_shared<ToastData>(ToastData{std::move(data), toastDuration});
    toestDataQueue.push_back(toast);
    if (!processQueueRoutine) {
        // Activated before the routine starts, because onEnable empties the handle and would
        // otherwise forget the new routine.
        gameObject().setActive(true);
        processQueueRoutine = startRoutine(ProcessQueueRoutine(), "ProcessQueueRoutine");
    }
    return toast;
}

void UIToast::onEnable() {
    processQueueRoutine = {};
}

engine::Routine UIToast::ProcessQueueRoutine() {
    while (!toestDataQueue.empty()) {
        std::shared_ptr<ToastData> next = toestDataQueue.front();
        // Removed before it is shown, so an interrupted entry is not shown again.
        toestDataQueue.pop_front();
        co_await ShowToastRoutine(std::move(next));
    }
    processQueueRoutine = {};
    gameObject().setActive(false);
}

} // namespace grove
