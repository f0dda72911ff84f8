/*
 * Replaces the global operator new and delete so that a thread can count its own heap requests
 * between a start and a stop call. Each form of new goes through allocate(), which adds to
 * thread-local totals while counting is on and, with tracing also on, files the call stack in a
 * fixed hash table. The totals restart with each start call, while the table keeps adding up until
 * the process ends.
 */
#include "AllocationCounter.h"

#include <execinfo.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

namespace bench {
namespace {

constexpr int TRACE_DEPTH = 20;
constexpr int TRACE_SLOTS = 1024;

// A slot with count 0 is free; otherwise hash identifies the stack and the first depth entries of
// frames are valid.
struct Stack {
    std::uint64_t hash = 0;
    std::uint64_t count = 0;
    int depth = 0;
    void* frames[TRACE_DEPTH];
};

thread_local bool t_counting = false;
// Set while trace() runs, so an operator new call from inside it is counted but cannot start
// another trace.
thread_local bool t_inTrace = false;
thread_local Allocations t_counted;
bool g_tracing = false;
// Plain static storage: the trace must not allocate through the allocator it watches.
Stack g_stacks[TRACE_SLOTS];

void trace() {
    t_inTrace = true;
    void* frames[TRACE_DEPTH + 2];
    // The first two frames are this function and the operator new that called it.
    const int n = backtrace(frames, TRACE_DEPTH + 2) - 2;
    std::uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < n; ++i)
        h = (h ^ reinterpret_cast<std::uintptr_t>(frames[i + 2])) * 1099511628211ull;
    // Linear probing from h % 1024: a start of 1023 tries slot 1023, then 0, then 1. A free slot
    // is claimed and then matches its own hash, so its count becomes 1. Once other stacks fill the
    // whole table, a new one goes unrecorded, though t_counted still includes it.
    for (int probe = 0; probe < TRACE_SLOTS; ++probe) {
        Stack& s = g_stacks[(h + static_cast<std::uint64_t>(probe)) % TRACE_SLOTS];
        if (s.count == 0) {
            s.hash = h;
            s.depth = n;
            std::memcpy(s.frames, frames + 2, sizeof(void*) * static_cast<std::size_t>(n));
        }
        if (s.hash == h) {
            ++s.count;
            break;
        }
    }
    t_inTrace = false;
}

void* allocate(std::size_t size, std::size_t align = 0) {
    if (t_counting) {
        // Counted before the request is served and before size 0 becomes 1, so a new of zero bytes
        // adds one allocation and no bytes.
        ++t_counted.count;
        t_counted.bytes += size;
        if (g_tracing && !t_inTrace)
            trace();
    }
    // malloc(0) may return null, which the throwing forms would take for failure.
    if (size == 0)
        size = 1;
    void* p = nullptr;
    // malloc already meets alignments up to that of max_align_t. Memory from either branch can go
    // to free(), which is why the delete forms can ignore the alignment.
    if (align > alignof(std::max_align_t)) {
        if (posix_memalign(&p, align, size) != 0)
            p = nullptr;
    } else {
        p = std::malloc(size);
    }
    return p;
}

} // namespace

void startCountingAllocations() {
    t_counted = {};
    t_counting = true;
}

Allocations stopCountingAllocations() {
    t_counting = false;
    return t_counted;
}

void setAllocationTracing(bool on) {
    if (on) {
        // backtrace loads its unwinder on first use; do that outside any counted stretch.
        void* warm[2];
        backtrace(warm, 2);
    }
    g_tracing = on;
}

void printAllocationTrace(std::FILE* out, int top) {
    Stack* order[TRACE_SLOTS];
    int n = 0;
    for (Stack& s : g_stacks)
        if (s.count > 0)
            order[n++] = &s;
    std::sort(order, order + n, [](const Stack* a, const Stack* b) { return a->count > b->count; });
    for (int i = 0; i < std::min(n, top); ++i) {
        std::fprintf(out, "--- %llu allocation(s) from:\n", static_cast<unsigned long long>(order[i]->count));
        // backtrace_symbols_fd writes straight to the descriptor, so the buffered heading must
        // leave first or it could land after its frames.
        std::fflush(out);
        backtrace_symbols_fd(order[i]->frames, order[i]->depth, fileno(out));
    }
}

} // namespace bench

void* operator new(std::size_t size) {
    if (void* p = bench::allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = bench::allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t align) {
    if (void* p = bench::allocate(size, static_cast<std::size_t>(align)))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
    if (void* p = bench::allocate(size, static_cast<std::size_t>(align)))
        return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return bench::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return bench::allocate(size, static_cast<std::size_t>(align));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
