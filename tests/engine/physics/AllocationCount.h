#pragma once

namespace tarn::test {

// Counts the heap allocations this thread makes while it lives, through operator new and through
// Bullet's allocator alike. This test program's global operator new does the counting.
class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;

    long Count() const;

private:
    long start_;
};

}  // namespace tarn::test
