// Counts the heap allocations the calling thread makes through operator new (replaced in this program only).
#pragma once

#include <cstdint>
#include <cstdio>

namespace bench {

struct Allocations {
    std::uint64_t count = 0;
    std::uint64_t bytes = 0;
};

// Counting covers the calling thread only, from start to stop; other threads' allocations are never counted.
void startCountingAllocations();
Allocations stopCountingAllocations();

// While on, every counted allocation also records its call stack (raw return addresses); printAllocationTrace
// writes the most frequent stacks with their counts, for finding where a frame allocates.
void setAllocationTracing(bool on);
void printAllocationTrace(std::FILE* out, int top);

} // namespace bench
