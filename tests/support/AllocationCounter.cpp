// The counting global operator new and delete. Each form counts, then calls the definition that comes
// after this program in the link order (the sanitizer runtime's, else the C++ library's), so nothing
// changes about how memory is handed out or checked.
#include "tests/support/AllocationCounter.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace tarn::test {
namespace {

// Shared by all threads and by every counter. They are constant-initialized, so an allocation made
// while other statics are still being set up is counted correctly.
std::atomic<int64_t> gAllocations{0}, gBytes{0}, gFrees{0};

// Relaxed order is enough, as the totals guard no other data. A reader on another thread may see
// the new count before the new byte total.
void CountAllocation(size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
}

void CountFree(void* p) {
    // Deleting null is legal and releases nothing, so it is not counted.
    if (p) gFrees.fetch_add(1, std::memory_order_relaxed);
}

// The replaced definition of one form, found once by its linker name.
template <class Fn>
Fn Next(const char* symbol) {
    // RTLD_NEXT starts the search behind this program. An ordinary call to the same operator would
    // come straight back here and never end.
    void* found = dlsym(RTLD_NEXT, symbol);
    // Stops at once, since callers use the result without checking it and would otherwise call
    // through a null pointer.
    if (!found) {
        std::fprintf(stderr, "AllocationCounter: no %s after this program\n", symbol);
        std::abort();
    }
    return reinterpret_cast<Fn>(found);
}

using New = void* (*)(size_t);
using NewNothrow = void* (*)(size_t, const std::nothrow_t&);
using NewAligned = void* (*)(size_t, std::align_val_t);
using NewAlignedNothrow = void* (*)(size_t, std::align_val_t, const std::nothrow_t&);
using Delete = void (*)(void*);
using DeleteSized = void (*)(void*, size_t);
using DeleteNothrow = void (*)(void*, const std::nothrow_t&);
using DeleteAligned = void (*)(void*, std::align_val_t);
using DeleteSizedAligned = void (*)(void*, size_t, std::align_val_t);
using DeleteAlignedNothrow = void (*)(void*, std::align_val_t, const std::nothrow_t&);

}  // namespace

// Only the counter's own starting values move; the totals keep growing. With 100 allocations at
// the reset and 103 now, Allocations() gives 3, and other counters running at the same time are
// not disturbed.
void AllocationCounter::Reset() {
    allocations_ = TotalAllocations();
    bytes_ = TotalBytes();
    frees_ = TotalFrees();
}

int64_t AllocationCounter::TotalAllocations() {
    return gAllocations.load(std::memory_order_relaxed);
}
int64_t AllocationCounter::TotalBytes() {
    return gBytes.load(std::memory_order_relaxed);
}
int64_t AllocationCounter::TotalFrees() {
    return gFrees.load(std::memory_order_relaxed);
}
// Adds to the same totals as operator new, so every live counter sees it. The matching release is
// not counted here, so Frees() need not balance Allocations() where this is used.
void AllocationCounter::CountExternal(size_t bytes) {
    CountAllocation(bytes);
}

}  // namespace tarn::test

using tarn::test::CountAllocation;
using tarn::test::CountFree;
using tarn::test::Next;
namespace t = tarn::test;

// Each form finds its next definition on first use, which may come before any other static is set up.
void* operator new(size_t size) {
    // The name is the Itanium C++ ABI spelling of this exact overload: "nw" for new, "na" for
    // new[], and a final "m" for an unsigned long size. The cast in Next is unchecked, so the name
    // and the function type must agree.
    static const auto next = Next<t::New>("_Znwm");
    // Counted before the call, so a request that then fails with an exception is in the totals
    // too.
    CountAllocation(size);
    return next(size);
}
void* operator new[](size_t size) {
    static const auto next = Next<t::New>("_Znam");
    CountAllocation(size);
    return next(size);
}
// A null from the next definition is returned as it is, and that failed request has been counted
// as well.
void* operator new(size_t size, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::NewNothrow>("_ZnwmRKSt9nothrow_t");
    CountAllocation(size);
    return next(size, tag);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::NewNothrow>("_ZnamRKSt9nothrow_t");
    CountAllocation(size);
    return next(size, tag);
}
void* operator new(size_t size, std::align_val_t align) {
    static const auto next = Next<t::NewAligned>("_ZnwmSt11align_val_t");
    // Only the requested size is added, without any padding the alignment may cost.
    CountAllocation(size);
    return next(size, align);
}
void* operator new[](size_t size, std::align_val_t align) {
    static const auto next = Next<t::NewAligned>("_ZnamSt11align_val_t");
    CountAllocation(size);
    return next(size, align);
}
void* operator new(size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::NewAlignedNothrow>("_ZnwmSt11align_val_tRKSt9nothrow_t");
    CountAllocation(size);
    return next(size, align, tag);
}
void* operator new[](size_t size, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::NewAlignedNothrow>("_ZnamSt11align_val_tRKSt9nothrow_t");
    CountAllocation(size);
    return next(size, align, tag);
}

void operator delete(void* p) noexcept {
    static const auto next = Next<t::Delete>("_ZdlPv");
    CountFree(p);
    next(p);
}
void operator delete[](void* p) noexcept {
    static const auto next = Next<t::Delete>("_ZdaPv");
    CountFree(p);
    next(p);
}
// The size is just passed on. The byte total is never lowered, so Bytes() tells how much was
// requested, not how much is still held.
void operator delete(void* p, size_t size) noexcept {
    static const auto next = Next<t::DeleteSized>("_ZdlPvm");
    CountFree(p);
    next(p, size);
}
void operator delete[](void* p, size_t size) noexcept {
    static const auto next = Next<t::DeleteSized>("_ZdaPvm");
    CountFree(p);
    next(p, size);
}
// A nothrow new expression calls this form when the object's constructor throws; an ordinary
// delete does not come here.
void operator delete(void* p, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::DeleteNothrow>("_ZdlPvRKSt9nothrow_t");
    CountFree(p);
    next(p, tag);
}
void operator delete[](void* p, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::DeleteNothrow>("_ZdaPvRKSt9nothrow_t");
    CountFree(p);
    next(p, tag);
}
// Memory from an aligned new has to be released by an aligned delete, so the call goes on to the
// same form with the same alignment.
void operator delete(void* p, std::align_val_t align) noexcept {
    static const auto next = Next<t::DeleteAligned>("_ZdlPvSt11align_val_t");
    CountFree(p);
    next(p, align);
}
void operator delete[](void* p, std::align_val_t align) noexcept {
    static const auto next = Next<t::DeleteAligned>("_ZdaPvSt11align_val_t");
    CountFree(p);
    next(p, align);
}
void operator delete(void* p, size_t size, std::align_val_t align) noexcept {
    static const auto next = Next<t::DeleteSizedAligned>("_ZdlPvmSt11align_val_t");
    CountFree(p);
    next(p, size, align);
}
void operator delete[](void* p, size_t size, std::align_val_t align) noexcept {
    static const auto next = Next<t::DeleteSizedAligned>("_ZdaPvmSt11align_val_t");
    CountFree(p);
    next(p, size, align);
}
void operator delete(void* p, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::DeleteAlignedNothrow>("_ZdlPvSt11align_val_tRKSt9nothrow_t");
    CountFree(p);
    next(p, align, tag);
}
void operator delete[](void* p, std::align_val_t align, const std::nothrow_t& tag) noexcept {
    static const auto next = Next<t::DeleteAlignedNothrow>("_ZdaPvSt11align_val_tRKSt9nothrow_t");
    CountFree(p);
    next(p, align, tag);
}
