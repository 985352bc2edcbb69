#include "engine/physics/detail/BodyStore.h"

#include <btBulletDynamicsCommon.h>

#include <mutex>
#include <new>

#include "engine/core/SlabPool.h"

namespace engine {

namespace {

using Slabs = SlabPool<sizeof(btRigidBody), 16, std::mutex, 64>;

Slabs& Store() {
    static Slabs* slabs = new Slabs();  // bodies may outlive static destruction order
    return *slabs;
}

}  // namespace

btCollisionShape* BodyStore::Shapeless() {
    static btEmptyShape* shape = new btEmptyShape();
    return shape;
}

btRigidBody* BodyStore::Make(float linearSleepingThreshold, float angularSleepingThreshold) {
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, Shapeless());
    info.m_linearSleepingThreshold = linearSleepingThreshold;
    info.m_angularSleepingThreshold = angularSleepingThreshold;
    void* slot = Store().Take();
    try {
        return ::new (slot) btRigidBody(info);
    } catch (...) {
        Store().Give(slot);
        throw;
    }
}

void BodyStore::Release::operator()(btRigidBody* body) const {
    if (!body) return;
    body->~btRigidBody();
    Store().Give(body);
}

}  // namespace engine
