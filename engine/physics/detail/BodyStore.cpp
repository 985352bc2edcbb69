/*
 * Allocates Bullet bodies from slabs of 64 slots so that they sit close together in memory. Make
 * takes a slot and constructs a body in it; Release destroys the body and returns the slot. One
 * mutex guards the slabs and the free list, while construction and destruction run outside it.
 */
#include "engine/physics/detail/BodyStore.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TARN_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TARN_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
// Without the address sanitizer these only evaluate their arguments.
#define TARN_POISON(p, n) ((void)(p), (void)(n))
#define TARN_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {

constexpr size_t kAlign = 16;
// Rounds the size up to a multiple of 16, so each slot in an array stays aligned; 740 bytes would
// become 752.
constexpr size_t kSlot = (sizeof(btRigidBody) + kAlign - 1) / kAlign * kAlign;
constexpr size_t kSlabSlots = 64;

struct alignas(kAlign) Slot {
    unsigned char bytes[kSlot];
};

// Slabs stay for the process; freed slots are reused last-freed first.
class Slabs {
public:
    void* Take() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) {
            slabs_.push_back(std::make_unique<Slot[]>(kSlabSlots));
            Slot* slab = slabs_.back().get();
            free_.reserve(free_.size() + kSlabSlots);
            // Pushed in reverse, so that popping from the back hands out a new slab in ascending
            // address order.
            for (size_t i = kSlabSlots; i-- > 0;) free_.push_back(&slab[i]);
            TARN_POISON(slab, sizeof(Slot) * kSlabSlots);
        }
        Slot* s = free_.back();
        free_.pop_back();
        TARN_UNPOISON(s, sizeof(Slot));
        return s;
    }
    void Give(void* p) {
        std::lock_guard lock(mutex_);
        TARN_POISON(p, sizeof(Slot));  // a body used after release is caught in sanitizer builds
        free_.push_back(static_cast<Slot*>(p));
    }

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Slot[]>> slabs_;
    std::vector<Slot*> free_;
};

Slabs& Store() {
    static Slabs* slabs = new Slabs();  // bodies may outlive static destruction order
    return *slabs;
}

}  // namespace

btCollisionShape* BodyStore::Shapeless() {
    // Shared and never deleted here, so whoever drops a body must not free this shape with it.
    static btEmptyShape* shape = new btEmptyShape();
    return shape;
}

btRigidBody* BodyStore::Make(float linearSleepingThreshold, float angularSleepingThreshold) {
    // Zero mass makes the body static in Bullet until its mass is set.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, Shapeless());
    info.m_linearSleepingThreshold = linearSleepingThreshold;
    info.m_angularSleepingThreshold = angularSleepingThreshold;
    void* slot = Store().Take();
    try {
        return ::new (slot) btRigidBody(info);
    } catch (...) {
        // If construction throws, the slot goes back to the free list before the exception passes
        // on.
        Store().Give(slot);
        throw;
    }
}

void BodyStore::Release::operator()(btRigidBody* body) const {
    if (!body) return;
    // The body was built by placement new, so it is destroyed explicitly and its memory returned
    // to the store; plain delete would be wrong here.
    body->~btRigidBody();
    Store().Give(body);
}

}  // namespace engine
