#include "tests/engine/physics/AllocationCount.h"

#include <cstdlib>

#include <LinearMath/btAlignedAllocator.h>

namespace tarn::test {
namespace {

void* BulletAllocate(size_t size) {
    AllocationCounter::CountExternal(size);
    return std::malloc(size ? size : 1);
}

void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

AllocationCount::AllocationCount() {
    // Bullet's default allocator is malloc and free too, so memory from before the switch frees alike.
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    counter_.Reset();
}

}  // namespace tarn::test
