#pragma once

#include "tests/support/AllocationCounter.h"

namespace tarn::test {

// Counts the heap allocations made while it lives, through operator new and through Bullet's allocator
// alike (the shared counter sees only operator new; Bullet's hook is routed to it here).
class AllocationCount {
public:
    AllocationCount();
    AllocationCount(const AllocationCount&) = delete;

    long Count() const { return static_cast<long>(counter_.Allocations()); }

private:
    AllocationCounter counter_;
};

}  // namespace tarn::test
