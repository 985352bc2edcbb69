/*
 * Feeds distant objects to the remote candidates of ParentGrabber in one of two ways, chosen by
 * PhysicsCheckType. In Trigger mode the enter and exit callbacks add and withdraw them and Update
 * does nothing. In the ray and sphere modes the callbacks do nothing; Update casts every frame,
 * adds what it hits and withdraws the previous hit, remembered in lastHitCollider_.
 */
#include "game/grab/RemoteGrabber.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbablesInTrigger.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(RemoteGrabber);

void RemoteGrabber::Start() {
    if (PhysicsCheckType != PhysicsCheckKind::Trigger) return;
    if (!GetComponent<Collider>())
        Debug::LogWarning(
            "Remote Grabber set to 'Trigger', but no Trigger Collider was found. You may need to add a "
            "collider, "
            "or switch to a different physics check type.",
            this);
    if (TriggerRequiresRaycast && ParentGrabber) ParentGrabber->RaycastRemoteGrabbables = true;
}

void RemoteGrabber::OnTriggerEnter(Collider& other) {
    if (PhysicsCheckType != PhysicsCheckKind::Trigger || !ParentGrabber) return;
    // Objects that rays ignore, and the static scenery, are never offered.
    if (other.gameObject().layer == 2 || other.gameObject().isStatic) return;
    ParentGrabber->AddValidRemoteGrabbable(&other, OfferedGrabbable(other));
}

void RemoteGrabber::OnTriggerExit(Collider& other) {
    if (PhysicsCheckType != PhysicsCheckKind::Trigger || !ParentGrabber) return;
    const GameObject& g = other.gameObject();
    // The object's own Grabbable is looked up before a GrabbableChild, so that the one withdrawn
    // is the one offered on entry.
    if (Grabbable* own = g.GetComponent<Grabbable>())
        ParentGrabber->RemoveValidRemoteGrabbable(&other, own);
    else if (const GrabbableChild* child = g.GetComponent<GrabbableChild>())
        ParentGrabber->RemoveValidRemoteGrabbable(&other, child->ParentGrabbable.Get());
}

void RemoteGrabber::Update() {
    if (PhysicsCheckType == PhysicsCheckKind::Trigger) return;
    RaycastHit hit;
    const Vector3 origin = transform().Position();
    const Vector3 forward = transform().Forward();
    const bool found = PhysicsCheckType == PhysicsCheckKind::Raycast
                           ? Physics::Raycast(origin, forward, hit, RaycastLength, RemoteGrabLayers)
                           : Physics::SphereCast(origin, SphereCastRadius, forward, hit, SphereCastLength);
    if (found && hit.collider)
        ProcessHitObject(hit.collider);
    else if (lastHitCollider_.value)
        RemovePreviousHitObject();
}

void RemoteGrabber::ProcessHitObject(Collider* c) {
    if (!ParentGrabber) return;
    // The cast can pass from one object to the next with no empty frame between, so the old one is
    // withdrawn here. This must precede the assignment below, because the removal reads
    // lastHitCollider_. An unchanged hit is simply reported again.
    if (c != lastHitCollider_.value.Get()) RemovePreviousHitObject();
    lastHitCollider_.value = c;
    ParentGrabber->AddValidRemoteGrabbable(c, OfferedGrabbable(*c));
}

void RemoteGrabber::RemovePreviousHitObject() {
    Collider* last = lastHitCollider_.value.Get();
    if (!last) return;
    const GameObject& g = last->gameObject();
    // The last hit stays known, so an empty ray withdraws it again every frame.
    if (Grabbable* own = g.GetComponent<Grabbable>()) {
        if (ParentGrabber) ParentGrabber->RemoveValidRemoteGrabbable(last, own);
    } else if (const GrabbableChild* child = g.GetComponent<GrabbableChild>()) {
        if (ParentGrabber) ParentGrabber->RemoveValidRemoteGrabbable(last, child->ParentGrabbable.Get());
    } else {
        // This object has no grabbable to withdraw, so forgetting it ends the repeated removal.
        lastHitCollider_.value = nullptr;
    }
}

}  // namespace Tarn
