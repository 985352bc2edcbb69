#pragma once

#include <cstddef>
#include <cstdint>

namespace tarn::test {

// Counts heap allocations made through the global operator new, in every form and on every thread, from
// the counter's creation (or its last Reset) on. Every test program and benchmark is linked with the
// counting operator new; it hands each request on to the one it replaces, so the sanitizers still see
// every allocation.
//
//   AllocationCounter counter;
//   world->Step(kFrame);
//   EXPECT_EQ(counter.Allocations(), 0);
class AllocationCounter {
public:
    AllocationCounter() { Reset(); }

    int64_t Allocations() const { return TotalAllocations() - allocations_; }
    int64_t Bytes() const { return TotalBytes() - bytes_; }
    int64_t Frees() const { return TotalFrees() - frees_; }
    void Reset();

    // Since the program started.
    static int64_t TotalAllocations();
    static int64_t TotalBytes();
    static int64_t TotalFrees();
    // Counts an allocation made outside operator new (a library's own allocator hook).
    static void CountExternal(size_t bytes);

private:
    int64_t allocations_ = 0, bytes_ = 0, frees_ = 0;
};

}  // namespace tarn::test
