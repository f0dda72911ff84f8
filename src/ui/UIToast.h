// The base of toasts: a first-in first-out queue shown one entry at a time.
#pragma once

#include "ui/ToastData.h"

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <deque>
#include <memory>
#include <string>

namespace grove {

// The toast object is active exactly while entries are being shown: the first Enqueue activates it and starts
// the processing, which shows each entry to its end (ShowToastRoutine) and deactivates the object when the queue
// is empty. Enabling the object forgets a processing that a deactivation stopped, so the next Enqueue starts
// again with the entries still queued.
class UIToast : public engine::Behaviour {
public:
    engine::RoutineHandle processQueueRoutine;
    std::deque<std::shared_ptr<ToastData>> toestDataQueue;

    std::shared_ptr<ToastData> Enqueue(std::string data, float toastDuration);
    bool isProcessing() const { return static_cast<bool>(processQueueRoutine); }

    virtual engine::Routine ProcessQueueRoutine();
    virtual engine::Routine ShowToastRoutine(std::shared_ptr<ToastData> data) = 0;
    virtual void ForceHideToast(const std::shared_ptr<ToastData>& data) = 0;

protected:
    void onEnable() override;
};

} // namespace grove
