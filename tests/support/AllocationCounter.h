// Heap allocations made through operator new by the whole test program (any thread), so a test can check that a
// stretch of code makes none. Link the library grove_test_allocation_counter: it replaces the global operators.
#pragma once

namespace grove::test {

long allocationCount();

} // namespace grove::test
