/*
 * Replaces the global operator new and delete with forms over malloc and free that add to two
 * counters, one shared by the whole program and one per thread. The counters are not reset, so a
 * caller takes the difference of two readings.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> gAllocations{0};
thread_local long tAllocations = 0;
} // namespace

long grove::test::allocationCount() {
    return gAllocations.load();
}

long grove::test::threadAllocationCount() {
    return tAllocations;
}

void* operator new(std::size_t n) {
    ++gAllocations;
    ++tAllocations;
    // malloc(0) may return null, which would look like a failed allocation, so a request for no
    // bytes asks for one.
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
// The array forms too, so every allocation and release goes through the same pair (sanitizers check that).
void* operator new[](std::size_t n) {
    // Counts through the single-object form; counting here too would add two.
    return operator new(n);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++gAllocations;
    ++tAllocations;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& tag) noexcept {
    return operator new(n, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
