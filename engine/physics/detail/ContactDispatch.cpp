/*
 * Collects a step's contact pairs, then tells both sides of each pair about them. Add opens a
 * record and returns its index, AddPoint appends points under that index, and Deliver walks the
 * records and calls the listeners. Points live in one shared list, with each record holding a
 * range of it. Because callbacks can remove colliders during the walk, Forget blanks records and
 * the delivery code keeps checking that they are still live.
 */
#include "engine/physics/detail/ContactDispatch.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guarded.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// Both lists go together, since records hold positions in the point list; earlier record indices
// are void afterwards.
void ContactDispatch::Clear() {
    records_.clear();
    points_.clear();
}

uint32_t ContactDispatch::Add(ContactKind kind, bool trigger, Collider* a, Collider* b,
                              const Vector3& velocityA, const Vector3& velocityB) {
    ContactRecord r;
    r.a = a;
    r.b = b;
    r.kind = kind;
    r.trigger = trigger;
    r.firstPoint = static_cast<uint32_t>(points_.size());
    r.velocityA = velocityA;
    r.velocityB = velocityB;
    records_.push_back(r);
    return static_cast<uint32_t>(records_.size() - 1);
}

void ContactDispatch::AddPoint(uint32_t record, const ContactPoint& point, float impulse) {
    ContactRecord& r = records_[record];
    // A pair's points stay together: one that gets more after another pair's moves to the end.
    if (r.firstPoint + r.pointCount != points_.size()) {
        // If this pair holds points 0 and 1 and another pair holds 2, they are copied to 3 and 4
        // and the new point lands at 5. The old copies stay unused until Clear.
        const uint32_t from = r.firstPoint;
        r.firstPoint = static_cast<uint32_t>(points_.size());
        for (uint32_t i = 0; i < r.pointCount; ++i) points_.push_back(points_[from + i]);
    }
    points_.push_back(point);
    ++r.pointCount;
    r.impulse += point.normal * impulse;
}

void ContactDispatch::Forget(const Collider* c) {
    // Records are blanked, not erased, so indices held by callers and by a running Deliver still
    // fit.
    for (ContactRecord& r : records_)
        if (r.a == c || r.b == c) r.a = r.b = nullptr;
}

void ContactDispatch::Deliver(const PhysicsWorld& world) {
    for (uint32_t i = 0; i < records_.size(); ++i) {
        const ContactRecord& r = records_[i];
        if (!Live(i)) continue;
        // A callback may have switched either collider off: its contacts ended silently.
        if (r.a->Runtime().world != &world || r.b->Runtime().world != &world) continue;
        DeliverSide(i, true);
        // Checked again because the callbacks of the first side may have removed a collider.
        if (Live(i)) DeliverSide(i, false);
    }
}

void ContactDispatch::DeliverSide(uint32_t record, bool sideA) {
    const ContactRecord& r = records_[record];
    Collider* self = sideA ? r.a : r.b;
    Collider* other = sideA ? r.b : r.a;
    GameObject* own = &self->gameObject();
    Rigidbody* body = self->Runtime().body;
    // Set only when the body sits on another object than the collider, so one object isn't told
    // twice.
    GameObject* carrier = body && &body->gameObject() != own ? &body->gameObject() : nullptr;
    // Leaves before the Collision is filled, which spares copying points nobody would receive.
    if (own->ContactListenerCount() == 0 && (!carrier || carrier->ContactListenerCount() == 0)) return;
    if (!r.trigger) {
        Collision& c = collision_;
        Rigidbody* otherBody = other->Runtime().body;
        c.collider = other;
        c.rigidbody = otherBody;
        c.gameObject = otherBody ? &otherBody->gameObject() : &other->gameObject();
        c.transform = &c.gameObject->transform();
        // The other side's velocity minus one's own: if a moves at 3 towards a resting b, a is
        // told -3 and b is told 3.
        c.relativeVelocity = sideA ? r.velocityB - r.velocityA : r.velocityA - r.velocityB;
        c.impulse = sideA ? r.impulse : -r.impulse;
        // The points are copied, so the flip for side b below leaves the shared list as seen from
        // a.
        c.contacts.assign(points_.begin() + r.firstPoint, points_.begin() + r.firstPoint + r.pointCount);
        if (!sideA)
            for (ContactPoint& cp : c.contacts) {
                cp.normal = -cp.normal;
                std::swap(cp.thisCollider, cp.otherCollider);
            }
    }
    const ContactKind kind = r.kind;
    const bool trigger = r.trigger;
    for (GameObject* g : {own, carrier}) {
        // Whatever a callback destroyed, this pair's colliders gone ends the walk.
        if (!Live(record) || !g || g->ContactListenerCount() == 0 || !g->ActiveInHierarchy()) continue;
        // Held by Ref, and taken out of the shared list while the calls run.
        std::vector<Ref<Component>> targets = std::move(targets_);
        targets.clear();
        // Listeners are gathered before any is called, so callbacks that add or remove components
        // don't disturb this loop.
        for (const auto& c : g->AllComponents())
            if (c->TypeInfo().listensToContacts) targets.emplace_back(c.get());
        for (const Ref<Component>& ref : targets) {
            Component* c = ref.Get();
            // Tested before each call, as an earlier listener may have destroyed this one, ended
            // the pair or deactivated the object.
            if (!c || !Live(record) || !c->gameObject().ActiveInHierarchy()) continue;
            Guarded(ref, [&] {
                if (trigger) {
                    if (kind == ContactKind::Enter) c->OnTriggerEnter(*other);
                    if (kind == ContactKind::Stay) c->OnTriggerStay(*other);
                    if (kind == ContactKind::Exit) c->OnTriggerExit(*other);
                } else {
                    if (kind == ContactKind::Enter) c->OnCollisionEnter(collision_);
                    if (kind == ContactKind::Stay) c->OnCollisionStay(collision_);
                    if (kind == ContactKind::Exit) c->OnCollisionExit(collision_);
                }
            });
        }
        // Hands the list back so that its capacity serves the next delivery.
        targets_ = std::move(targets);
    }
}

}  // namespace engine
