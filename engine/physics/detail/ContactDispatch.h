#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Component;
class PhysicsWorld;

enum class ContactKind : uint8_t { Enter, Stay, Exit };

// One pair's contact event of a step, as plain data. The colliders are cleared the moment either
// leaves the world (its contacts end silently), so they are never dangling.
struct ContactRecord {
    Collider* a = nullptr;
    Collider* b = nullptr;
    ContactKind kind = ContactKind::Stay;
    bool trigger = false;
    uint32_t firstPoint = 0;  // in the step's point list, as seen from a
    uint32_t pointCount = 0;
    Vector3 impulse{0.0f};  // on a
    Vector3 velocityA{0.0f}, velocityB{0.0f};
};

// A step's contacts and their delivery: the records and their points are gathered once, and each
// side of a pair is told with one Collision, built once, to every component of its objects whose
// type listens. Objects without listeners are passed over.
class ContactDispatch {
public:
    void Clear();
    // The new record's index.
    uint32_t Add(ContactKind kind, bool trigger, Collider* a, Collider* b, const Vector3& velocityA,
                 const Vector3& velocityB);
    // A point of the record's pair, seen from its a; the impulse is the solver's along the normal.
    void AddPoint(uint32_t record, const ContactPoint& point, float impulse);
    // The collider leaves the world: its pairs' records are dropped.
    void Forget(const Collider* c);
    // Calls the listeners; callbacks may do anything, the walk goes on over what is left.
    void Deliver(const PhysicsWorld& world);
    size_t Size() const { return records_.size(); }

private:
    void DeliverSide(uint32_t record, bool sideA);
    bool Live(uint32_t record) const { return records_[record].a && records_[record].b; }

    std::vector<ContactRecord> records_;
    std::vector<ContactPoint> points_;
    Collision collision_;
    std::vector<Ref<Component>> targets_;
};

}  // namespace engine
