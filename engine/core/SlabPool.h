#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TARN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TARN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TARN_POISON(p, n) ((void)(p), (void)(n))
#define TARN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

struct NoLock {
    void lock() {}
    void unlock() {}
};

// Fixed-size slots carved from slabs that stay for the process, reused last-freed first. For objects
// made and freed often: the slots sit side by side, and taking one touches only the list's end, not
// the heap's bins. In sanitizer builds a free slot is poisoned, so a use after release is caught.
template <size_t kSize, size_t kAlign, class Lock = NoLock, size_t kSlabSlots = 64>
class SlabPool {
public:
    void* Take() {
        std::lock_guard guard(lock_);
        if (free_.empty()) {
            slabs_.push_back(std::make_unique<Slot[]>(kSlabSlots));
            Slot* slab = slabs_.back().get();
            free_.reserve(free_.size() + kSlabSlots);
            for (size_t i = kSlabSlots; i-- > 0;) free_.push_back(&slab[i]);
            TARN_POISON(slab, sizeof(Slot) * kSlabSlots);
        }
        Slot* s = free_.back();
        free_.pop_back();
        TARN_UNPOISON(s, sizeof(Slot));
        return s;
    }
    void Give(void* p) {
        std::lock_guard guard(lock_);
        TARN_POISON(p, sizeof(Slot));
        free_.push_back(static_cast<Slot*>(p));
    }

private:
    struct alignas(kAlign) Slot {
        unsigned char bytes[(kSize + kAlign - 1) / kAlign * kAlign];
    };
    Lock lock_;
    std::vector<std::unique_ptr<Slot[]>> slabs_;
    std::vector<Slot*> free_;
};

}  // namespace engine
