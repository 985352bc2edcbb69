/*
 * Start must run first: it puts AttachTo under the hand's old parent, then takes the hand out of
 * the hierarchy. From then on the fixed step steers the body toward AttachTo through velocities,
 * while the frame step handles the hand model, the lag line, the snap back and collision pairs.
 * Grabs and releases are found by comparing this frame's holding state with the last one. Rig
 * events come in before/after pairs that carry the hand along with moves physics knows nothing of.
 * The collider list cached at Start is shared by the holding and remote pull code.
 */
#include "game/hands/HandPhysics.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/grab/RemoteGrabber.h"
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(HandPhysics);

namespace {
constexpr float kMaxVelocityChange = 5.0f;
constexpr float kMaxAngularVelocityChange = 20.0f;
constexpr float kAngularGain = 60.0f;

// Moves current toward target by at most cap, keeping the direction of the change. From rest with
// a target speed of 12 and a cap of 5, the change is scaled by 5/12 and the result is 5; a target
// speed of 3 is reached at once. A zero change never gets to the division.
Vector3 CapChange(const Vector3& current, const Vector3& target, float cap) {
    Vector3 change = target - current;
    const float length = Vec3::Magnitude(change);
    if (length > cap) change *= cap / length;
    return current + change;
}
}  // namespace

// Without a grabber this is false, so callers may use ThisGrabber unchecked once it returns true.
bool HandPhysics::HoldingObject() const {
    return ThisGrabber && ThisGrabber->HeldGrabbable;
}

// ---- Grabber pairs and rig events -------------------------------------------------------------

void HandPhysics::OnEnable() {
    // The hand's own grabbers replace the Disable ones while this component is enabled, and
    // OnDisable swaps them back.
    if (DisableGrabber) DisableGrabber->SetEnabled(false);
    if (ThisGrabber) ThisGrabber->SetEnabled(true);
    if (ThisRemoteGrabber) {
        ThisRemoteGrabber->SetEnabled(true);
        // The other remote grabber is turned off only when this hand has one to take its place.
        if (DisableRemoteGrabber) DisableRemoteGrabber->SetEnabled(false);
    }
    SubscribeToRig(true);
}

void HandPhysics::OnDisable() {
    if (ThisGrabber) ThisGrabber->SetEnabled(false);
    if (DisableGrabber) DisableGrabber->SetEnabled(true);
    if (ThisRemoteGrabber) ThisRemoteGrabber->SetEnabled(false);
    if (DisableRemoteGrabber) DisableRemoteGrabber->SetEnabled(true);
    // Removes the same handlers OnEnable added, so rig events no longer move a disabled hand.
    SubscribeToRig(false);
}

void HandPhysics::SubscribeToRig(bool subscribe) {
    using Handler = void (HandPhysics::*)();
    // One table serves both adding and removing, so the two cannot drift apart. A new rig event
    // needs its before and after handlers here together.
    const struct {
        Event<>& event;
        Handler handler;
    } pairs[] = {
        {PlayerTeleport::OnBeforeTeleport, &HandPhysics::LockLocalPosition},
        {PlayerTeleport::OnAfterTeleport, &HandPhysics::UnlockLocalPosition},
        {PlayerRotation::OnBeforeRotate, &HandPhysics::LockLocalPosition},
        {PlayerRotation::OnAfterRotate, &HandPhysics::UnlockLocalPosition},
        {SmoothLocomotion::OnBeforeMove, &HandPhysics::LockOffset},
        {SmoothLocomotion::OnAfterMove, &HandPhysics::UnlockOffset},
    };
    for (const auto& p : pairs) {
        if (subscribe)
            p.event.Add(this, p.handler);
        else
            p.event.Remove(this, p.handler);
    }
}

void HandPhysics::LockLocalPosition() {
    if (!AttachTo) return;
    // Riding on the target, the hand jumps rigidly with the rig.
    s_->rememberedParent = transform().Parent();
    // The true keeps the world pose, so the change of parent does not itself move the hand.
    transform().SetParent(AttachTo.Get(), true);
}

// Must follow LockLocalPosition. Until the first lock, rememberedParent holds the parent the hand
// had before Start detached it, and a lone unlock would put the hand back under that.
void HandPhysics::UnlockLocalPosition() {
    if (!AttachTo) return;
    transform().SetParent(s_->rememberedParent.Get(), true);
}

// Keeps the hand's place in the target's own space, so that it can be found again after the rig
// has moved. Unlike the teleport lock, the parent stays as it is.
void HandPhysics::LockOffset() {
    if (AttachTo) s_->lockedOffset = AttachTo->InverseTransformPoint(transform().Position());
}

void HandPhysics::UnlockOffset() {
    if (!AttachTo) return;
    // With an unrotated, unscaled target, a hand 0.1 to its right is put 0.1 to its right again,
    // wherever the target went. Only the position is restored, not the rotation.
    const Vector3 p = AttachTo->TransformPoint(s_->lockedOffset);
    // Differences within 0.0005 are left alone, so rounding alone does not write a new position to
    // a physical body.
    if (Vec3::Distance(transform().Position(), p) > 0.0005f) transform().SetPosition(p);
}

// ---- Start ------------------------------------------------------------------------------------

void HandPhysics::Start() {
    State& s = s_.value;
    s.rigid = GetComponent<Rigidbody>();
    s.joint = GetComponent<ConfigurableJoint>();
    s.line = GetComponent<LineRenderer>();
    // Required references are checked once; the steps that need a missing one are skipped.
    if (!ThisGrabber) Debug::LogWarning("HandPhysics has no grabber set; the hand will not grab.", this);
    if (!HandModel)
        Debug::LogWarning("HandPhysics has no hand model set; the hand model is not placed.", this);
    if (!s.rigid)
        Debug::LogWarning("HandPhysics needs a rigidbody on its object; the hand will not move.", this);

    if (!AttachTo) AttachTo = &GameObject::Create("AttachToTransform")->transform();
    // Has to come before the hand is detached below, because it reads the hand's parent. The
    // target then follows that parent just as the hand did.
    AttachTo->SetParent(transform().Parent(), true);
    AttachTo->SetPositionAndRotation(transform().Position(), transform().Rotation());
    // A body given by the scene is reused.
    Rigidbody* target = AttachTo->gameObject().GetComponent<Rigidbody>();
    if (!target) target = AttachTo->gameObject().AddComponent<Rigidbody>();
    target->useGravity = false;
    // The target is moved by its parent transform, so gravity and contacts must not act on it.
    target->isKinematic = true;
    target->constraints = RigidbodyConstraints::FreezeAll;

    // The hand is driven by velocities alone; a joint left in place would pull against them.
    if (s.joint) Destroy(s.joint.Get());
    if (HandModel) {
        // The model's resting pose is kept because UpdateHandModelOffset applies it under the
        // grabber's graphics during a hold.
        s.handModelLocalPosition = HandModel->LocalPosition();
        s.handModelLocalEuler = HandModel->LocalEulerAngles();
    }
    CacheHandColliders();
    s.rememberedParent = transform().Parent();
    // Detached with its world pose kept, the hand no longer rides on the controller and can fall
    // behind when something blocks it.
    transform().SetParent(nullptr, true);
    // Update does nothing before this point, when the cached references and the target are ready.
    s.started = true;
}

void HandPhysics::CacheHandColliders() {
    State& s = s_.value;
    s.handColliders.clear();
    for (Collider* c : GetComponentsInChildren<Collider>()) {
        // Colliders that are off now are left out, so EnableHandColliders cannot later turn on one
        // that was meant to stay off. Colliders added to the hand after Start are not known here
        // either.
        if (c->isTrigger || !c->Enabled()) continue;
        if (ColliderMaterial) c->material = ColliderMaterial;
        s.handColliders.emplace_back(c);
    }
    // The parts of one hand never push each other.
    for (const Ref<Collider>& a : s.handColliders)
        for (const Ref<Collider>& b : s.handColliders) Physics::IgnoreCollision(a.Get(), b.Get(), true);
}

// ---- Physics step -----------------------------------------------------------------------------

void HandPhysics::FixedUpdate() {
    Rigidbody* body = s_->rigid.Get();
    // Either can be missing: the body if the object has none, the target before Start has made it.
    if (!body || !AttachTo) return;
    // Once the grab system has put the hand model on the held object, the hand goes where the target is.
    if (HoldingObject() && ThisGrabber->HeldGrabbable->DidParentHands()) {
        // The chase is skipped here, so neither the gap to the target nor the velocity caps play a
        // part in this state.
        body->MovePosition(AttachTo->Position());
        body->MoveRotation(AttachTo->Rotation());
        return;
    }
    ChaseTarget(*body);
}

void HandPhysics::ChaseTarget(Rigidbody& body) {
    const float dt = Time::FixedDeltaTime();
    // The speed grows with the gap. With HandVelocity 1500 and a step of 0.02 s the factor is 30,
    // so a gap of 0.1 asks for a speed of 3.
    const Vector3 wanted = (AttachTo->Position() - transform().Position()) * HandVelocity * dt;
    // A gap of 0.5 asks for 15, but a resting hand gets 5 in the first step and at most 5 more in
    // each later one. This keeps a blocked or distant hand from gaining a huge speed at once.
    body.SetVelocity(CapChange(body.velocity(), wanted, kMaxVelocityChange));

    float angle = 0.0f;
    Vector3 axis(0.0f);
    // The rotation that takes the hand's present orientation to the target's, in world space.
    Quat::ToAngleAxis(AttachTo->Rotation() * Quat::Inverse(transform().Rotation()), angle, axis);
    // Takes the short way round: 350 degrees becomes -10, which turns the hand back by 10.
    if (angle > 180.0f) angle -= 360.0f;
    // With no difference there is no axis to turn about, and the angular velocity is left as it
    // is.
    if (angle == 0.0f) return;
    // Degrees times the gain, taken as radians per second.
    const Vector3 spin = axis * angle * kAngularGain * dt;
    body.SetAngularVelocity(CapChange(body.angularVelocity(), spin, kMaxAngularVelocityChange));
}

// ---- Frame ------------------------------------------------------------------------------------

void HandPhysics::Update() {
    if (!s_->started) return;
    UpdateHandModelOffset();
    UpdateDistanceLine();
    // Runs before the grab check below, so a pulled object that has just arrived is sorted out
    // before OnGrabbedObject sees it.
    UpdateRemoteGrabCollisions();
    CheckSnapBack();
    // While the target is inactive the hand sits exactly on it as its child. Grab changes are not
    // looked at on this path, and wasHoldingObject keeps its value.
    if (AttachTo && !AttachTo->gameObject().ActiveSelf()) {
        transform().SetParent(AttachTo.Get(), false);
        transform().SetLocalPosition(Vector3(0.0f));
        transform().SetLocalRotation(Quat::Identity());
        return;
    }
    const bool holding = HoldingObject();
    // The handlers run once per change, not once per frame. On release the grabber no longer names
    // the object, so the one stored at the grab is passed.
    if (holding && !s_->wasHoldingObject) OnGrabbedObject(ThisGrabber->HeldGrabbable.Get());
    if (!holding && s_->wasHoldingObject) OnReleasedObject(s_->heldGrabbable.Get());
    s_->wasHoldingObject = holding;
}

void HandPhysics::UpdateHandModelOffset() {
    if (!HandModelOffset) return;
    if (HoldingObject()) {
        if (!ThisGrabber->HandsGraphics) return;
        // During a hold the offset follows the grabber's graphics, which can sit away from the
        // physical hand, at the model's resting pose. Otherwise it lies exactly on HandModel.
        HandModelOffset->SetParent(ThisGrabber->HandsGraphics.Get(), false);
        HandModelOffset->SetLocalPosition(s_->handModelLocalPosition);
        HandModelOffset->SetLocalEulerAngles(s_->handModelLocalEuler);
        return;
    }
    if (!HandModel) return;
    HandModelOffset->SetParent(HandModel.Get(), false);
    HandModelOffset->SetLocalPosition(Vector3(0.0f));
    HandModelOffset->SetLocalEulerAngles(Vector3(0.0f));
}

void HandPhysics::UpdateDistanceLine() {
    LineRenderer* line = s_->line.Get();
    if (!line || !AttachTo) return;
    // The line appears only when the hand trails its target by more than 0.05, for example when a
    // wall holds it back.
    const bool lagging = Vec3::Distance(transform().Position(), AttachTo->Position()) > 0.05f;
    line->SetEnabled(lagging);
    if (!lagging) return;
    line->SetPositionCount(2);
    line->SetPosition(0, transform().Position());
    line->SetPosition(1, AttachTo->Position());
}

void HandPhysics::UpdateRemoteGrabCollisions() {
    if (!ThisGrabber) return;
    State& s = s_.value;
    Grabbable* flying = ThisGrabber->RemoteGrabbingGrabbable();
    Grabbable* remembered = s.remoteIgnoredGrabbable.Get();
    // Runs first so that a direct change from object A to object B restores A and ignores B in the
    // same frame. Only one object is remembered at a time.
    if (remembered && flying != remembered) {
        // The flight ended: its object may touch the hand again, unless it ended in this hand.
        if (ThisGrabber->HeldGrabbable.Get() != remembered) IgnoreGrabbableCollisions(remembered, false);
        s.remoteIgnoredGrabbable = nullptr;
        remembered = nullptr;
    }
    if (flying && flying != remembered) {
        s.remoteIgnoredGrabbable = flying;
        IgnoreGrabbableCollisions(flying, true);
    }
}

void HandPhysics::CheckSnapBack() {
    if (!AttachTo || SnapBackDistance <= 0.0f) return;
    // Only the position jumps; rotation and velocity are left to the next physics step. At the
    // default distance, a gap of 1.2 snaps and one of exactly 1.0 does not.
    if (Vec3::Distance(transform().Position(), AttachTo->Position()) > SnapBackDistance)
        transform().SetPosition(AttachTo->Position());
}

// ---- Holding ----------------------------------------------------------------------------------

void HandPhysics::OnGrabbedObject(Grabbable* grabbable) {
    // Kept because the release is noticed only after the grabber has let go of the object.
    s_->heldGrabbable = grabbable;
    if (DisableHandCollidersOnGrab)
        DisableHandColliders();
    else
        IgnoreGrabbableCollisions(grabbable, true);
}

void HandPhysics::OnReleasedObject(Grabbable*) {
    if (s_->heldGrabbable) {
        // The flag is read at the grab and again here, so it must not change during a hold;
        // otherwise the wrong one of the two measures is undone.
        if (DisableHandCollidersOnGrab)
            EnableHandColliders();
        else
            StartCoroutine(RestoreCollisionsAfterDelay());
    }
    s_->heldGrabbable = nullptr;
}

Routine HandPhysics::RestoreCollisionsAfterDelay() {
    // The local copy outlives the wait, while the member is cleared and may already name a newly
    // grabbed object.
    const Ref<Grabbable> released = s_->heldGrabbable;
    s_->heldGrabbable = nullptr;
    // For 0.1 s after release the object still passes through the hand, so letting go while they
    // overlap does not shove it away.
    co_await WaitForSeconds(0.1f);
    if (released) IgnoreGrabbableCollisions(released.Get(), false);
}

void HandPhysics::IgnoreGrabbableCollisions(Grabbable* grab, bool ignorePhysics) {
    if (!grab) return;
    // Sets each pair separately: 3 object colliders and 4 hand colliders make 12 calls. The
    // object's colliders are looked up on each call, the hand's come from the cached list.
    for (Collider* c : grab->GetComponentsInChildren<Collider>())
        for (const Ref<Collider>& h : s_->handColliders)
            if (h) Physics::IgnoreCollision(c, h.Get(), ignorePhysics);
}

// Affects contacts with everything, not just the held object, until EnableHandColliders runs.
void HandPhysics::DisableHandColliders() {
    for (const Ref<Collider>& c : s_->handColliders)
        if (c && c->Enabled()) c->SetEnabled(false);
}

void HandPhysics::EnableHandColliders() {
    // Turns on each cached collider that is off, whoever switched it off.
    for (const Ref<Collider>& c : s_->handColliders)
        if (c && !c->Enabled()) c->SetEnabled(true);
}

}  // namespace Tarn
