// Hands work to the main thread: the per-frame driver binds its queue, and background work posts its
// results here.
#pragma once

#include "storage/CQueue.h"

namespace grove {

class MainThread {
public:
    // Appends the action to the bound queue; safe from any thread. With no queue bound the action is
    // dropped (nothing will ever drain it) and false returned.
    static bool run(CQueue::Action action);
    // As run, in the bound queue's first drain at least delay from now (CQueue::addAfter).
    static void runAfter(CQueue::Clock::duration delay, CQueue::Action action);

    // The queue must stay alive until it is unbound. Binding replaces any earlier queue.
    static void bind(CQueue* queue);
    // Unbinds only when queue is the one bound, so a late unbind cannot undo a newer binding.
    static void unbind(CQueue* queue);
    static bool isBound();

    // Binds for the lifetime of the object; for drivers and tests.
    class Binding {
    public:
        explicit Binding(CQueue& queue) : queue_(&queue) { bind(queue_); }
        ~Binding() { unbind(queue_); }
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        CQueue* queue_;
    };
};

} // namespace grove
