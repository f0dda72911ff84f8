// Heap allocations made through operator new by the whole test program (any thread), so a test can check that a
// stretch of code makes none. Link the library grove_test_allocation_counter: it replaces the global operators.
#pragma once

namespace grove::test {

long allocationCount();
// Only the calling thread's: for code whose other threads (storage, audio) may allocate meanwhile.
long threadAllocationCount();

} // namespace grove::test
