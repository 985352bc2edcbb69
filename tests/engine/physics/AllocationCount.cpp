/*
 * Replaces the global operator new and delete and routes Bullet's allocations to the same
 * malloc-based functions, so both kinds can be counted together. Requests pass through Allocate or
 * AllocateAligned, which add to a running total only while counting is above zero. The whole
 * family is replaced because memory from any form of new may reach any form of delete, and each of
 * these ends in free.
 */
#include "tests/engine/physics/AllocationCount.h"

#include <cstdlib>
#include <new>

#include <LinearMath/btAlignedAllocator.h>

namespace {

// Both are per thread, so allocations made on other threads are not seen. The total only grows; a
// count is the difference from its value at the start.
thread_local long allocations = 0;
// A depth rather than a flag, so that one counter ending inside another does not switch off the
// outer one.
thread_local int counting = 0;

void* Allocate(std::size_t size) {
    if (counting > 0) ++allocations;
    // malloc(0) may return null, which operator new would take for exhaustion and throw; asking
    // for one byte avoids that.
    return std::malloc(size ? size : 1);
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
    if (counting > 0) ++allocations;
    // aligned_alloc is given a multiple of the alignment: 33 bytes at alignment 32 become 64. A
    // size of zero stays zero and is replaced by one full alignment unit.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
    return std::aligned_alloc(alignment, rounded ? rounded : alignment);
}

void* BulletAllocate(size_t size) {
    return Allocate(size);
}

void BulletFree(void* p) {
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t a) {
    if (void* p = AllocateAligned(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t a) {
    if (void* p = AllocateAligned(size, static_cast<std::size_t>(a))) return p;
    throw std::bad_alloc();
}
// The no-throw forms too: the standard library's temporary buffers use them, and they must meet the
// replaced deletes.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(size, static_cast<std::size_t>(a));
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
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

namespace tarn::test {

AllocationCount::AllocationCount() : start_(allocations) {
    // Both allocate with malloc and free with free, so memory from before the switch frees alike.
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    ++counting;
}

AllocationCount::~AllocationCount() {
    // Bullet's hook stays installed; once the depth is back to zero it merely forwards to malloc.
    --counting;
}

long AllocationCount::Count() const {
    return allocations - start_;
}

}  // namespace tarn::test
