/*
 * Carries an object through its time in the hand: the grab, the steering that keeps it there, a
 * second hand, the throw, and the remote flight towards a hand. GrabItem sets a hold up,
 * FixedUpdate steers the body by the chosen physics mode, and DropItem undoes it all. Update runs
 * beside them each frame, watching contacts and the reasons to let go. They share the state behind
 * s_, above all the list of holders, in which the first live grabber still holding this object is
 * the primary hand.
 */
#include "game/grab/Grabbable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/StackCopy.h"
#include "engine/math/Math.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/GrabPoint.h"
#include "game/grab/GrabbableEvents.h"
#include "game/grab/Grabber.h"
#include "game/grab/SnapZone.h"
#include "game/input/InputBridge.h"
#include "game/rig/PlayerRotation.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"
#include "game/rig/TarnPlayerController.h"
#include "game/weapons/Projectile.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Grabbable);
TARN_REGISTER_COMPONENT(GrabbableChild);

namespace {
// HeldByGrabbers returns a reference, so an object without a list yet needs an empty one that
// outlives the call.
const std::vector<Ref<Grabber>> kNoGrabbers;

// Compares the pointers the references resolve to, so a null g finds the first entry that resolves
// to null.
std::vector<Ref<Grabber>>::iterator FindRef(std::vector<Ref<Grabber>>& list, const Grabber* g) {
    return std::find_if(list.begin(), list.end(), [g](const Ref<Grabber>& r) { return r.Get() == g; });
}

bool AllFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// ---- Creation ---------------------------------------------------------------------------------

void Grabbable::Awake() {
    s_->ownCollider = GetComponent<Collider>();
    // The body has to be found before its values are recorded; in the other order
    // SetInitialRigidbodyProperties would see none and record nothing for the later restores.
    UpdateRigidbodyReference();
    SetInitialRigidbodyProperties();
    s_->input = InputBridge::Instance();
    for (GrabbableEvents* e : GetComponents<GrabbableEvents>()) s_->events.emplace_back(e);
    collisions.clear();
    s_->originalParent = transform().Parent();
    s_->validGrabbers.emplace();
    s_->originalScale = transform().Parent() ? transform().LossyScale() : transform().LocalScale();
    s_->initialCustomHandPose = CustomHandPose;
    s_->initialHandPose = SelectedHandPose;
    s_->initialHandPoseType = handPoseType;
    // Needs a body on this very object and no joint on it; a body borrowed from the parent does
    // not count. The flag decides whether the rig's move events are followed and how near a hand
    // must be before its model is attached.
    s_->canBeMoved = GetComponent<Rigidbody>() && !GetComponent<Joint>();
    s_->ownSnapZone = GetComponent<SnapZone>();

    if (MakeChildCollidersGrabbable) {
        for (Collider* c : GetComponentsInChildren<Collider>(true)) {
            GameObject& g = c->gameObject();
            // This passes over the object itself and nested grabbables, and a child with two
            // colliders gets a single GrabbableChild.
            if (g.GetComponent<Grabbable>() || g.GetComponent<GrabbableChild>()) continue;
            g.AddComponent<GrabbableChild>()->ParentGrabbable = this;
        }
    }
}

// Falls back to the body of the direct parent, so a part without physics of its own steers the
// body it sits on. Ancestors further up are not searched.
void Grabbable::UpdateRigidbodyReference() {
    s_->rigid = GetComponent<Rigidbody>();
    if (!s_->rigid && transform().Parent())
        s_->rigid = transform().Parent()->gameObject().GetComponent<Rigidbody>();
}

// Records what a drop, a rebuild or a cancelled flight puts back. With ForceDisableKinematicOnDrop
// the body is recorded as not kinematic whatever it was, so those restores leave it dynamic.
void Grabbable::SetInitialRigidbodyProperties() {
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    InitialBody& i = s_->initial;
    i.mass = rb->mass;
    i.drag = rb->drag;
    i.angularDrag = rb->angularDrag;
    i.usedGravity = rb->useGravity;
    i.wasKinematic = ForceDisableKinematicOnDrop ? false : rb->isKinematic;
    i.interpolation = rb->interpolation;
    i.detection = rb->collisionDetectionMode;
    rb->maxAngularVelocity = 25.0f;
}

// Adds a body only when the reference is empty, and in both cases overwrites it with the recorded
// values. A parent's body taken by UpdateRigidbodyReference counts as present.
void Grabbable::RebuildRigidbody() {
    if (!s_->rigid) s_->rigid = gameObject().AddComponent<Rigidbody>();
    Rigidbody& rb = *s_->rigid;
    const InitialBody& i = s_->initial;
    rb.mass = i.mass;
    rb.drag = i.drag;
    rb.angularDrag = i.angularDrag;
    rb.useGravity = i.usedGravity;
    rb.isKinematic = i.wasKinematic;
    rb.interpolation = i.interpolation;
    rb.collisionDetectionMode = i.detection;
    // The spin limit is not among the recorded values, so a new body needs it set again.
    rb.maxAngularVelocity = 25.0f;
}

void Grabbable::DestroyRigidbody() {
    if (s_->rigid) Destroy(s_->rigid.Get());
}

void Grabbable::OnDestroy() {
    // An object destroyed while held leaves its hand without a throw or a change of parent. During
    // shutdown even that is skipped.
    if (BeingHeld && !s_->quitting) DropItem(false, false);
}

void Grabbable::OnApplicationQuit() {
    s_->quitting = true;
}

// ---- State ------------------------------------------------------------------------------------

Grabber* Grabbable::FlyingToGrabber() const {
    return s_->flyingToGrabber.Get();
}

SnapZone* Grabbable::OwnSnapZone() const {
    return s_->ownSnapZone.Get();
}

void Grabbable::NoteSnapZone(SnapZone* zone) {
    s_->ownSnapZone = zone;
}

const std::vector<Ref<Grabber>>& Grabbable::HeldByGrabbers() const {
    return s_->heldByGrabbers ? *s_->heldByGrabbers : kNoGrabbers;
}

// Creates the list on first use. No list and an empty list differ: DropItem returns early when
// there is none, and Update ends a hold that lacks one.
std::vector<Ref<Grabber>>& Grabbable::Holders() {
    if (!s_->heldByGrabbers) s_->heldByGrabbers.emplace();
    return *s_->heldByGrabbers;
}

// New holders go to the end, and a hand already listed keeps its place. The order carries meaning:
// the primary hand is looked for from the front, and SecondHandTarget reads the second entry.
void Grabbable::AddHolder(Grabber* grabber) {
    std::vector<Ref<Grabber>>& holders = Holders();
    if (FindRef(holders, grabber) == holders.end()) holders.emplace_back(grabber);
}

void Grabbable::RemoveHolder(Grabber* grabber) {
    std::vector<Ref<Grabber>>& holders = Holders();
    auto it = FindRef(holders, grabber);
    if (it != holders.end()) holders.erase(it);
    // Besides the named holder one stale entry goes too: the last in the list that is gone or
    // holds something else. std::next(r).base() is the forward iterator to the element r points
    // at, and the loop has to stop there because the erase invalidates r.
    for (auto r = holders.rbegin(); r != holders.rend(); ++r) {
        if (*r && (*r)->HeldGrabbable.Get() == this) continue;
        holders.erase(std::next(r).base());
        break;
    }
}

bool Grabbable::RecentlyCollided() const {
    return Time::GameTime() - s_->lastCollisionSeconds <= 0.1f || !collisions.empty();
}

// Two arrangements count: two holders on this object in DualGrab mode, or this object held
// together with its separate SecondaryGrabbable. The second one does not ask for DualGrab.
bool Grabbable::BeingHeldWithTwoHands() const {
    if (HeldByGrabbers().size() >= 2 && SecondaryGrabBehavior == SecondGrabBehavior::DualGrab) return true;
    return BeingHeld && SecondaryGrabbable && SecondaryGrabbable->BeingHeld;
}

// Measured from the grab point's parent. Without a grab point it is zero, which makes a snap grab
// bring the object's own origin to the hand.
Vector3 Grabbable::GrabPositionOffset() const {
    return s_->primaryGrabPoint ? s_->primaryGrabPoint->LocalPosition() : Vector3(0.0f);
}

Vector3 Grabbable::GrabRotationOffset() const {
    return s_->primaryGrabPoint ? s_->primaryGrabPoint->LocalEulerAngles() : Vector3(0.0f);
}

Transform* Grabbable::MakeChildTransform(const std::string& objectName) {
    GameObject* g = GameObject::Create(objectName, &transform());
    g->transform().SetLocalPosition(Vector3(0.0f));
    g->transform().SetLocalRotation(Quat::Identity());
    return &g->transform();
}

// Made on first use as a child of this object. SetupGrabTransform then moves it under the hand,
// where it marks the pose the object should have as that hand moves.
Transform* Grabbable::grabTransform() {
    if (!s_->grabTransform) s_->grabTransform = MakeChildTransform("Grab Transform " + gameObject().name);
    return s_->grabTransform.Get();
}

Transform* Grabbable::grabTransformSecondary() {
    if (!s_->grabTransformSecondary)
        s_->grabTransformSecondary = MakeChildTransform("Grab Transform Secondary");
    return s_->grabTransformSecondary.Get();
}

// Keeps the controller once found and searches again if it is gone. When an object has the Player
// tag the search stays inside it, even if it finds nothing there; the whole scene is searched only
// when no object has the tag.
TarnPlayerController* Grabbable::GetTarnPlayerController() {
    if (s_->playerController) return s_->playerController.Get();
    if (GameObject* player = GameObject::FindWithTag("Player"))
        s_->playerController = player->GetComponentInChildren<TarnPlayerController>();
    else
        s_->playerController = FindObjectOfType<TarnPlayerController>();
    return s_->playerController.Get();
}

// A held object can be taken again unless its behaviour is None, or DualGrab with a separate fore
// grip. GrabItem then decides whether the new hand joins the hold or takes it over.
bool Grabbable::IsGrabbable() {
    if (!IsActiveAndEnabled()) return false;
    if (BeingHeld && SecondaryGrabBehavior == SecondGrabBehavior::None) return false;
    // A separate fore grip takes the second hand instead.
    if (BeingHeld && SecondaryGrabBehavior == SecondGrabBehavior::DualGrab && SecondaryGrabbable)
        return false;
    if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld) return false;
    return true;
}

// Passes over entries that are gone or hold something else by now, so the role moves to the next
// holder without reordering the list.
Grabber* Grabbable::GetPrimaryGrabber() {
    for (const Ref<Grabber>& g : HeldByGrabbers())
        if (g && g->HeldGrabbable.Get() == this) return g.Get();
    return nullptr;
}

ControllerHand Grabbable::GetControllerHand(const Grabber* g) const {
    return g ? g->HandSide : ControllerHand::None;
}

Vector3 Grabbable::GetGrabPosition() {
    return s_->primaryGrabPoint ? s_->primaryGrabPoint->Position() : transform().Position();
}

void Grabbable::AddValidGrabber(Grabber* grabber) {
    if (!s_->validGrabbers) s_->validGrabbers.emplace();
    std::vector<Ref<Grabber>>& valid = *s_->validGrabbers;
    if (FindRef(valid, grabber) == valid.end()) valid.emplace_back(grabber);
}

void Grabbable::RemoveValidGrabber(Grabber* grabber) {
    if (!s_->validGrabbers) return;
    std::vector<Ref<Grabber>>& valid = *s_->validGrabbers;
    auto it = FindRef(valid, grabber);
    if (it != valid.end()) valid.erase(it);
}

// The comparison is strict, so of two hands equally near the one added first wins. Null when no
// live hand is listed.
Grabber* Grabbable::GetClosestGrabber() {
    if (!s_->validGrabbers) return nullptr;
    Grabber* closest = nullptr;
    float best = 9999.0f;
    const Vector3 grabPosition = GetGrabPosition();
    for (const Ref<Grabber>& g : *s_->validGrabbers) {
        if (!g) continue;
        const float d = Vec3::Distance(grabPosition, g->transform().Position());
        if (d < best) {
            closest = g.Get();
            best = d;
        }
    }
    return closest;
}

// The latest end time wins: with a request open until 12 s, one made at 10 s for 1 s changes
// nothing. Until that time UpdatePhysicsJoints keeps the joint soft.
void Grabbable::RequestSpringTime(float seconds) {
    s_->requestSpringTime = std::max(s_->requestSpringTime, Time::GameTime() + seconds);
}

void Grabbable::UpdateOriginalParent() {
    s_->originalParent = transform().Parent();
}

void Grabbable::UpdateOriginalParent(Transform* newParent) {
    s_->originalParent = newParent;
}

void Grabbable::ResetParent() {
    transform().SetParent(s_->originalParent.Get());
}

void Grabbable::ResetScale() {
    transform().SetLocalScale(s_->originalScale);
}

// ---- Grab points ------------------------------------------------------------------------------

Transform* Grabbable::GetClosestGrabPoint(Grabber* grabber) {
    // The mirrored points are made on the first left-hand query and before the list is read, so
    // they already take part in this search.
    if (grabber->HandSide == ControllerHand::Left && !s_->didParentInvertedGrabPoints)
        SetupInvertedGrabPoints();
    if (GrabPoints.empty()) return nullptr;

    Transform* result = nullptr;
    float bestDistance = 9999.0f;
    float bestAngle = 360.0f;
    const Transform& hand = grabber->transform();
    for (const Ref<Transform>& entry : GrabPoints) {
        Transform* point = entry.Get();
        if (!point) continue;
        const float d = Vec3::Distance(point->Position(), hand.Position());
        // An equal distance still competes: on a full tie the later entry wins.
        if (d > bestDistance) continue;
        const GrabPoint* g = point->gameObject().GetComponent<GrabPoint>();
        // A plain transform has no rules about hand or angle. It wins by distance alone and leaves
        // bestAngle as it was.
        if (!g) {
            result = point;
            bestDistance = d;
            continue;
        }
        if (grabber->HandSide == ControllerHand::Right && !g->RightHandIsValid) continue;
        if (grabber->HandSide == ControllerHand::Left && !g->LeftHandIsValid) continue;
        const float angle = Quat::Angle(hand.Rotation(), point->Rotation());
        if (angle > g->MaxDegreeDifferenceAllowed) continue;
        // Being nearer is not enough: the angle must be no worse than the best so far, unless the
        // limit is exactly 360. With a best of 20 degrees at 0.10, a point at 0.05 and 40 degrees
        // is passed over when its limit is 90 and taken when it is 360.
        if (angle <= bestAngle || g->MaxDegreeDifferenceAllowed == 360.0f) {
            result = point;
            bestDistance = d;
            bestAngle = angle;
        }
    }
    return result;
}

void Grabbable::SetupInvertedGrabPoints() {
    // Copies appended meanwhile are not visited.
    const std::vector<Ref<Transform>> sources = GrabPoints;
    for (const Ref<Transform>& entry : sources) {
        if (!entry) continue;
        GrabPoint* g = entry->gameObject().GetComponent<GrabPoint>();
        if (!g || !g->InvertLeftHand || !g->LeftHandIsValid || !g->RightHandIsValid) continue;
        if (GrabPoint* mirrored = g->SetupMirroredGrabPoint())
            GrabPoints.emplace_back(&mirrored->transform());
    }
    // Set even when nothing was mirrored, so later left-hand grabs skip the scan.
    s_->didParentInvertedGrabPoints = true;
}

void Grabbable::SetupGrabTransform(Grabber* g) {
    s_->primaryGrabPoint = GetClosestGrabPoint(g);
    s_->secondaryGrabPoint = nullptr;
    ActiveGrabPoint =
        s_->primaryGrabPoint ? s_->primaryGrabPoint->gameObject().GetComponent<GrabPoint>() : nullptr;

    Transform* target = grabTransform();
    target->SetParent(&g->transform(), true);
    // The hand turns so that the grab point's orientation lines up with it; it turns back on release.
    g->transform().SetLocalRotation(Quat::Inverse(Quat::Euler(GrabRotationOffset())));
    // Placed last, after the hand has turned: a precise target takes the object's world pose and
    // would otherwise swing away with the hand. For a snap, a grab point at z = 0.1 puts the
    // target at z = -0.1 in the hand, so that the point itself meets the hand.
    PlaceGrabTarget(*target, -GrabPositionOffset());
}

// Precise freezes the pose the object has now, so it does not jump when taken. The other mechanic
// takes the rotation of the target's parent and the given offset.
void Grabbable::PlaceGrabTarget(Transform& target, const Vector3& snapLocalPosition) {
    if (GrabMechanic == GrabMechanicKind::Precise) {
        target.SetPositionAndRotation(transform().Position(), transform().Rotation());
    } else {
        target.SetLocalRotation(Quat::Identity());
        target.SetLocalPosition(snapLocalPosition);
    }
}

// ---- Grab -------------------------------------------------------------------------------------

void Grabbable::GrabItem(Grabber* grabbedBy) {
    if (!grabbedBy) return;
    bool first = false, secondary = false;
    if (BeingHeld && SecondaryGrabBehavior == SecondGrabBehavior::DualGrab) {
        secondary = true;
    } else if (BeingHeld) {
        // A hand-over: the old holder lets go without a throw, and the new hand starts a first
        // grab only if that drop left no holder.
        DropItem(false, true);
        first = !BeingHeld;
    } else {
        first = true;
    }

    BeingHeld = true;
    LastGrabTime = Time::GameTime();
    if (first) SetupFirstGrab(grabbedBy);
    if (secondary) SetupSecondaryGrab(grabbedBy);

    if (HideHandGraphics) grabbedBy->HideHandGraphics();
    // Measured after the set-up, when the grab point is known. UpdateKinematicPhysics uses it to
    // time the approach.
    s_->grabDistance = Vec3::Distance(GetGrabPosition(), grabbedBy->transform().Position());
}

void Grabbable::SetupFirstGrab(Grabber* grabber) {
    // Has to come first: it ends a remote flight and restores the recorded kinematic state. After
    // SetupGrabPhysics it would undo the kinematic flag that a kinematic hold has just set.
    ResetGrabbing();
    SetupGrabTransform(grabber);
    if (s_->primaryGrabPoint && ActiveGrabPoint) {
        CustomHandPose = ActiveGrabPoint->HandPose;
        SelectedHandPose = ActiveGrabPoint->SelectedHandPose;
        handPoseType = ActiveGrabPoint->handPoseType;
    } else {
        CustomHandPose = s_->initialCustomHandPose;
        SelectedHandPose = s_->initialHandPose;
        handPoseType = s_->initialHandPoseType;
    }
    AddHolder(grabber);
    // A fixed joint on a projectile would still tie it to whatever it is stuck in. It is destroyed
    // at once, not at the end of the frame, so that it is gone when the hold is set up on the next
    // line.
    if (GetComponent<Projectile>())
        if (FixedJoint* stuck = GetComponent<FixedJoint>()) DestroyImmediate(stuck);
    SetupGrabPhysics(grabber);
    // Motion from before the grab must not carry over into the hold.
    if (s_->rigid && !s_->rigid->isKinematic) {
        s_->rigid->SetVelocity(Vector3(0.0f));
        s_->rigid->SetAngularVelocity(Vector3(0.0f));
    }
    // The loop runs over a copy because a listener may change the list while it is being told. The
    // null test covers a listener that an earlier one destroyed.
    const std::vector<Ref<GrabbableEvents>> receivers = s_->events;
    for (const Ref<GrabbableEvents>& e : receivers)
        if (e) e->OnGrab(grabber);
    TryParentHandModel(grabber);
    // TryParentHandModel leaves a precise hand model where it was in the world. This moves it onto
    // the grab point, with or without ParentHandModel.
    if (GrabMechanic == GrabMechanicKind::Precise && SnapHandModel && s_->primaryGrabPoint)
        ParentHandGraphicsAt(grabber, s_->primaryGrabPoint.Get());
    SubscribeToMoveEvents();
}

// The hold itself stays as the first hand built it: no new joint, no cleared velocity and no
// OnGrab. The second hand gets its own grab point and target, which the averaging of position and
// rotation reads.
void Grabbable::SetupSecondaryGrab(Grabber* grabber) {
    s_->secondaryGrabPoint = GetClosestGrabPoint(grabber);
    AddHolder(grabber);
    Transform* target = grabTransformSecondary();
    target->SetParent(&grabber->transform(), true);
    PlaceGrabTarget(*target, GrabPositionOffset());
    TryParentHandModel(grabber);
    if (GrabMechanic == GrabMechanicKind::Precise && SnapHandModel && s_->secondaryGrabPoint)
        ParentHandGraphicsAt(grabber, s_->secondaryGrabPoint.Get());
}

void Grabbable::ParentHandGraphicsAt(Grabber* grabber, Transform* point) {
    Transform* graphics = grabber->HandsGraphics.Get();
    if (!graphics) return;
    graphics->SetParent(point, true);
    graphics->SetLocalPosition(grabber->handsGraphicsGrabberOffset());
    graphics->SetLocalEulerAngles(grabber->handsGraphicsGrabberOffsetRotation());
}

void Grabbable::SetupGrabPhysics(Grabber* grabber) {
    switch (GrabPhysics) {
        case GrabPhysicsMode::PhysicsJoint:
            SetupPhysicsJointGrab(grabber, GrabMechanic);
            break;
        case GrabPhysicsMode::Kinematic:
            SetupKinematicGrab(grabber, GrabMechanic);
            break;
        case GrabPhysicsMode::FixedJoint:
            SetupFixedJointGrab(grabber, GrabMechanic);
            break;
        case GrabPhysicsMode::Velocity:
            SetupVelocityGrab(grabber, GrabMechanic);
            break;
        case GrabPhysicsMode::None:
            break;
    }
}

void Grabbable::TryParentHandModel(Grabber* grabber) {
    if (!ParentHandModel || !grabber) return;
    if (GrabMechanic == GrabMechanicKind::Precise) {
        parentHandGraphics(grabber);
        return;
    }
    // A snapped object needs time to reach the hand, so the model is attached on arrival. A
    // movable object counts as arrived below 0.001, or below 0.02 once 0.5 s have passed since the
    // last remote grab; at 0.015 and 0.3 s it has not. One that cannot move counts below 0.1.
    // Update asks again each frame until the model is attached.
    const float d = Vec3::Distance(grabber->transform().Position(), GetGrabPosition());
    const bool arrived = s_->canBeMoved
                             ? d < 0.001f || (d < 0.02f && Time::GameTime() - LastRemoteGrabTime >= 0.5f)
                             : d < 0.1f;
    if (!arrived) return;
    parentHandGraphics(grabber);
    if (s_->didParentHands && grabber->HandsGraphics) {
        grabber->HandsGraphics->SetLocalPosition(grabber->handsGraphicsGrabberOffset());
        grabber->HandsGraphics->SetLocalEulerAngles(grabber->handsGraphicsGrabberOffsetRotation());
    }
}

// Keeps the model's world pose while changing its parent. The flag stops Update from trying again,
// and it stays unset for a hand without graphics.
void Grabbable::parentHandGraphics(Grabber* g) {
    if (!g->HandsGraphics) return;
    g->HandsGraphics->SetParent(s_->primaryGrabPoint ? s_->primaryGrabPoint.Get() : &transform(), true);
    s_->didParentHands = true;
}

// The joint is added to the hand, which is where DropItem looks for it. Snap ties the grab point
// to the hand's origin, while precise lets the joint work out its anchor from the present pose.
void Grabbable::SetupFixedJointGrab(Grabber* grabber, GrabMechanicKind grabType) {
    if (!s_->rigid) return;
    auto* joint = grabber->gameObject().AddComponent<FixedJoint>();
    // The anchors go first: connecting takes effect at once.
    if (grabType == GrabMechanicKind::Snap) {
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetAnchor(Vector3(0.0f));
        joint->SetConnectedAnchor(GrabPositionOffset());
    } else {
        joint->SetAutoConfigureConnectedAnchor(true);
    }
    joint->SetConnectedBody(s_->rigid.Get());
}

// ---- Drop -------------------------------------------------------------------------------------

void Grabbable::DropItem(bool resetVelocity, bool resetParent) {
    // With no live holder this passes null, which equals the missing primary hand, so the whole
    // release still runs.
    DropItem(GetPrimaryGrabber(), resetVelocity, resetParent);
}

void Grabbable::DropItem(Grabber* droppedBy) {
    DropItem(droppedBy, true, true);
}

// Only a release by the primary hand frees the joint, restores the body, tells the listeners and
// throws. Another of several holders is merely taken off the list, and the hold goes on. The flags
// choose whether the original parent returns and whether the object takes on the hand's motion.
void Grabbable::DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    if (!s_->heldByGrabbers) {
        BeingHeld = false;
        return;
    }
    if (droppedBy == GetPrimaryGrabber()) {
        // Asked before anything is undone, because RemoveHolder shortens the list the answer rests
        // on.
        const bool twoHanded = BeingHeldWithTwoHands();
        if (resetParent) ResetParent();
        // This joint is a lasting part of the hand and is used again by the next grab, so it is
        // emptied and not destroyed like the fixed joint below.
        if (ConfigurableJoint* joint = s_->grabJoint.Get()) {
            joint->SetAnchor(Vector3(0.0f));
            joint->SetConnectedBody(nullptr);
        }
        if (GrabPhysics == GrabPhysicsMode::FixedJoint && droppedBy)
            if (FixedJoint* fixed = droppedBy->gameObject().GetComponent<FixedJoint>())
                DestroyImmediate(fixed);
        if (droppedBy) droppedBy->DidDrop();
        UnsubscribeFromMoveEvents();
        s_->primaryGrabPoint = nullptr;
        ClearSecondaryLookAt();
        RemoveHolder(droppedBy);
        s_->didParentHands = false;

        if (twoHanded) {
            Grabber* remaining = nullptr;
            // The leaving hand is off the list by now, so the first live entry is the one that can
            // take over.
            for (const Ref<Grabber>& g : Holders())
                if (g) {
                    remaining = g.Get();
                    break;
                }
            if (TwoHandedDropBehavior == TwoHandedDropMode::Transfer && remaining) {
                // DropTwoHanded has already released the object and offered it to the other hand.
                // Going on from here would restore the body and clear the hand poses under the new
                // hold, hence the return.
                DropTwoHanded(remaining);
                BeingHeld = !Holders().empty();
                return;
            }
            // A transfer with nobody left to take it drops instead.
            if (TwoHandedDropBehavior != TwoHandedDropMode::None) {
                // The second hand may hold the separate fore grip, which is a grabbable of its own
                // and is dropped as such, or this same object, which it then leaves through a
                // nested call.
                if (SecondaryGrabbable && SecondaryGrabbable->BeingHeld)
                    SecondaryGrabbable->DropItem(false, false);
                else if (remaining)
                    DropItem(remaining);
            }
        }

        // Cleared before the listeners run, so that OnRelease already finds the object free.
        BeingHeld = false;
        LastDropTime = Time::GameTime();
        // Must precede the throw: SetRigidVelocity passes over a kinematic body, so after a
        // kinematic hold the throw would be lost in the other order.
        RestoreBodyAfterDrop();
        const std::vector<Ref<GrabbableEvents>> receivers = s_->events;
        for (const Ref<GrabbableEvents>& e : receivers)
            if (e) e->OnRelease();
        SelectedHandPose = s_->initialHandPose;
        CustomHandPose = s_->initialCustomHandPose;
        handPoseType = s_->initialHandPoseType;
        if (resetVelocity && droppedBy) ThrowFrom(droppedBy);
    } else if (Holders().size() >= 2) {
        if (droppedBy) droppedBy->DidDrop();
        RemoveHolder(droppedBy);
        s_->secondaryGrabPoint = nullptr;
    }
    // The list has the last word. After a second hand or a grabber that was no holder at all has
    // been passed in, the object stays held as long as entries remain.
    BeingHeld = !Holders().empty();
}

// The remaining hand takes the object afresh as its primary holder; a precisely held hand model
// keeps its pose on the object.
void Grabbable::DropTwoHanded(Grabber* remaining) {
    Transform* graphics = remaining->HandsGraphics.Get();
    Vector3 localPosition(0.0f);
    Quaternion localRotation = Quat::Identity();
    if (graphics) {
        // The new grab attaches the hand model afresh, so its pose relative to the object is noted
        // before the drop and put back at the end.
        localPosition = transform().InverseTransformPoint(graphics->Position());
        localRotation = Quat::Inverse(transform().Rotation()) * graphics->Rotation();
    }
    DropItem(remaining);
    remaining->GrabGrabbable(this);
    if (graphics && remaining->HandsGraphics.Get() == graphics && ParentHandModel &&
        GrabMechanic == GrabMechanicKind::Precise) {
        graphics->SetPosition(transform().TransformPoint(localPosition));
        graphics->SetRotation(transform().Rotation() * localRotation);
    }
}

// Mode None leaves the body's recorded settings alone. ForceDisableKinematicOnDrop works in every
// mode and also lifts a complete freeze; a partial one, such as a frozen rotation, stays.
void Grabbable::RestoreBodyAfterDrop() {
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    if (GrabPhysics != GrabPhysicsMode::None) {
        const InitialBody& i = s_->initial;
        rb->isKinematic = i.wasKinematic;
        rb->useGravity = i.usedGravity;
        rb->interpolation = i.interpolation;
        rb->collisionDetectionMode = i.detection;
    }
    if (ForceDisableKinematicOnDrop) {
        rb->isKinematic = false;
        if (rb->constraints == RigidbodyConstraints::FreezeAll) rb->constraints = RigidbodyConstraints::None;
    }
}

// Adds up two sources of motion: the averaged movement of the tracked hand and, for a dynamic
// hand, the velocity of its body. A tracked 2 and a body at 1 in the same direction make 3, before
// ThrowForceMultiplier.
void Grabbable::ThrowFrom(Grabber* grabber) {
    if (!s_->rigid || !AddControllerVelocityOnDrop || GrabPhysics == GrabPhysicsMode::None) return;
    Vector3 velocity = grabber->GetGrabberAveragedVelocity();
    Vector3 angularVelocity = grabber->GetGrabberAveragedAngularVelocity();
    // A kinematic hand reports its own motion as velocity, which the tracker has counted already; a
    // hand without a body adds nothing.
    if (const Rigidbody* hand = grabber->GrabberRigidbody(); hand && !hand->isKinematic) {
        velocity += hand->velocity();
        angularVelocity += hand->angularVelocity();
    }
    if (gameObject().ActiveInHierarchy()) Release(velocity, angularVelocity);
}

// Only the linear part is scaled. The test comes after the scaling, so a product that overflows to
// infinity is caught as well, and one bad vector cancels both.
void Grabbable::Release(const Vector3& velocity, const Vector3& angularVelocity) {
    const Vector3 scaled = velocity * ThrowForceMultiplier;
    if (!AllFinite(scaled) || !AllFinite(angularVelocity)) return;
    SetRigidVelocity(scaled);
    SetRigidAngularVelocity(angularVelocity);
}

// Without a body, or with a kinematic one, nothing happens, so callers need no test of their own
// for this.
void Grabbable::SetRigidVelocity(const Vector3& velocity) {
    if (s_->rigid && !s_->rigid->isKinematic) s_->rigid->SetVelocity(velocity);
}

void Grabbable::SetRigidAngularVelocity(const Vector3& angularVelocity) {
    if (s_->rigid && !s_->rigid->isKinematic) s_->rigid->SetAngularVelocity(angularVelocity);
}

// ---- Remote grab ------------------------------------------------------------------------------

void Grabbable::GrabRemoteItem(Grabber* grabbedBy) {
    // Starts a flight that FixedUpdate carries on. The object is not held meanwhile: BeingHeld and
    // the list of holders stay as they are.
    s_->flyingToGrabber = grabbedBy;
    s_->remoteGrabbing = true;
    SetupGrabTransform(grabbedBy);
    LastRemoteGrabTime = Time::GameTime();
    const Vector3 target = GetGrabberWithGrabPointOffset(grabbedBy, GetClosestGrabPoint(grabbedBy));
    // The whole way is kept as the measure by which CheckRemoteGrabLinear slows its turn.
    s_->remoteGrabStartDistance = Vec3::Distance(transform().Position(), target);
}

void Grabbable::ResetGrabbing() {
    if (Rigidbody* rb = s_->rigid.Get()) {
        // A linear flight has made the body kinematic; this gives back the recorded state.
        rb->isKinematic = s_->initial.wasKinematic;
        // A flight by velocity switched gravity off; a cancelled one must not leave the object floating.
        if (s_->remoteGrabbing) rb->useGravity = s_->initial.usedGravity;
    }
    s_->flyingToGrabber = nullptr;
    s_->remoteGrabbing = false;
    collisions.clear();
}

// ---- Hand targets -----------------------------------------------------------------------------

Vector3 Grabbable::GetGrabberWithGrabPointOffset(Grabber* grabber, Transform* grabPoint) {
    // Gives the place where the object's origin must be for the grab point to lie in the hand, at
    // the object's present rotation. With the hand at x = 1, the origin at 0 and the point at 0.2,
    // the answer is 0.8.
    if (!grabber) return Vector3(0.0f);
    const Vector3 hand = grabber->transform().Position();
    if (!grabPoint) return hand;
    return hand - (grabPoint->Position() - transform().Position());
}

// Snap works the target out from the live hand and grab point. Precise reads the marker that
// PlaceGrabTarget left under that hand.
Vector3 Grabbable::GetGrabberVector3(Grabber* grabber, bool isSecondary) {
    if (GrabMechanic == GrabMechanicKind::Snap)
        return GetGrabberWithGrabPointOffset(
            grabber, isSecondary ? s_->secondaryGrabPoint.Get() : s_->primaryGrabPoint.Get());
    return isSecondary ? grabTransformSecondary()->Position() : grabTransform()->Position();
}

Quaternion Grabbable::GetGrabberWithOffsetWorldRotation(Grabber* grabber) {
    return grabber ? grabber->transform().Rotation() : Quat::Identity();
}

Quaternion Grabbable::GetGrabberQuaternion(Grabber* grabber, bool isSecondary) {
    if (GrabMechanic == GrabMechanicKind::Snap) return GetGrabberWithOffsetWorldRotation(grabber);
    return isSecondary ? grabTransformSecondary()->Rotation() : grabTransform()->Rotation();
}

// ---- Physics step -----------------------------------------------------------------------------

void Grabbable::FixedUpdate() {
    // Comes before the test for a hold, because an object in flight is not held yet.
    if (s_->remoteGrabbing) UpdateRemoteGrab();
    if (!BeingHeld) return;
    // The contact callbacks after this step fill it again.
    if (!collisions.empty()) collisions.clear();
    switch (GrabPhysics) {
        case GrabPhysicsMode::PhysicsJoint:
            UpdatePhysicsJoints();
            break;
        case GrabPhysicsMode::Kinematic:
            UpdateKinematicPhysics();
            break;
        case GrabPhysicsMode::FixedJoint:
            UpdateFixedJoints();
            break;
        case GrabPhysicsMode::Velocity:
            UpdateVelocityPhysics();
            break;
        case GrabPhysicsMode::None:
            break;
    }
}

void Grabbable::UpdateFixedJoints() {
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    // A hand can move fast enough to carry a dynamic body through thin colliders between two
    // steps, so its path is swept. RestoreBodyAfterDrop puts the recorded mode back.
    rb->collisionDetectionMode =
        rb->isKinematic ? CollisionDetectionMode::Discrete : CollisionDetectionMode::ContinuousDynamic;
    if (ApplyCorrectiveForce) MoveByVelocity();
}

// Destroys just the helper made by UpdateSecondaryLookAt, known by its name. A transform assigned
// from elsewhere is let go but left in the scene.
void Grabbable::ClearSecondaryLookAt() {
    if (SecondaryLookAtTransform && SecondaryLookAtTransform->gameObject().name == "LookAtTransformTemp")
        Destroy(&SecondaryLookAtTransform->gameObject());
    SecondaryLookAtTransform = nullptr;
}

// ---- Per-mode set-up -----------------------------------------------------------------------------

void Grabbable::SetupVelocityGrab(Grabber*, GrabMechanicKind) {
    // The steering sets velocities itself, and gravity would pull the object down between steps.
    // The drop gives back the recorded setting.
    if (s_->rigid) s_->rigid->useGravity = false;
}

void Grabbable::SetupPhysicsJointGrab(Grabber* grabber, GrabMechanicKind grabType) {
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    if (grabType == GrabMechanicKind::Snap) {
        // The joint keeps the pose the two had when it connected: connect as if already lined up, then
        // let the body turn there by physics.
        const Quaternion before = transform().Rotation();
        transform().SetRotation(grabTransform()->Rotation());
        AttachGrabberJoint(grabber);
        transform().SetRotation(before);
        rb->MoveRotation(grabTransform()->Rotation());
        return;
    }
    // For a precise hold the anchor is worked out from the present pose, which is the very pose
    // the hold has to keep.
    s_->grabJoint = grabber->gameObject().GetComponent<ConfigurableJoint>();
    if (!s_->grabJoint) return;
    s_->grabJoint->SetAutoConfigureConnectedAnchor(true);
    s_->grabJoint->SetConnectedBody(rb);
}

void Grabbable::AttachGrabberJoint(Grabber* grabber) {
    s_->grabJoint = grabber->gameObject().GetComponent<ConfigurableJoint>();
    ConfigurableJoint* joint = s_->grabJoint.Get();
    // Without a ConfigurableJoint on the hand nothing is attached, and UpdatePhysicsJoints then
    // returns without steering.
    if (!joint) return;
    // The anchors go first: connecting takes effect at once.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetAnchor(Vector3(0.0f));
    joint->SetConnectedAnchor(GrabPositionOffset());
    joint->SetConnectedBody(s_->rigid.Get());
}

void Grabbable::SetupKinematicGrab(Grabber* grabber, GrabMechanicKind) {
    if (ParentToHands) transform().SetParent(&grabber->transform(), true);
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    // Speculative detection is the continuous mode that also works for kinematic bodies, so the
    // switch is made before the body becomes one.
    if (rb->collisionDetectionMode == CollisionDetectionMode::Continuous ||
        rb->collisionDetectionMode == CollisionDetectionMode::ContinuousDynamic)
        rb->collisionDetectionMode = CollisionDetectionMode::ContinuousSpeculative;
    rb->isKinematic = true;
}

// ---- Hand targets of one or two hands ---------------------------------------------------------

// The second hand's own target: the holder of the separate fore grip, else the second holder.
std::optional<Grabbable::SecondHand> Grabbable::SecondHandTarget() {
    // The result names the grabbable that works out the target. A fore grip answers for its own
    // primary hand; for a second hand on this object the secondary target of this object is used.
    if (SecondaryGrabbable && SecondaryGrabbable->BeingHeld)
        return SecondHand{SecondaryGrabbable.Get(), SecondaryGrabbable->GetPrimaryGrabber(), false};
    if (HeldByGrabbers().size() >= 2) return SecondHand{this, HeldByGrabbers()[1].Get(), true};
    return std::nullopt;
}

Vector3 Grabbable::GetGrabbersAveragedPosition() {
    const Vector3 a = GetGrabberVector3(GetPrimaryGrabber(), false);
    if (SecondaryGrabBehavior != SecondGrabBehavior::DualGrab ||
        TwoHandedPosition != TwoHandedPositionMode::Lerp)
        return a;
    const std::optional<SecondHand> second = SecondHandTarget();
    if (!second) return a;
    const Vector3 b = second->by->GetGrabberVector3(second->hand, second->secondary);
    // With targets at 0 and 0.4 along an axis and an amount of 0.5 the object goes to 0.2. The
    // clamp keeps it between the two.
    return a + (b - a) * Mathf::Clamp01(TwoHandedPostionLerpAmount);
}

Quaternion Grabbable::GetGrabbersAveragedRotation() {
    Grabber* primary = GetPrimaryGrabber();
    const Quaternion a = GetGrabberQuaternion(primary, false);
    const bool lerp = SecondaryGrabBehavior == SecondGrabBehavior::DualGrab &&
                      TwoHandedRotation == TwoHandedRotationMode::Lerp;
    // Lerp needs DualGrab as well, Slerp does not. With one hand both give that hand's rotation.
    if (lerp || TwoHandedRotation == TwoHandedRotationMode::Slerp) {
        const std::optional<SecondHand> second = SecondHandTarget();
        if (!second) return a;
        const Quaternion b = second->by->GetGrabberQuaternion(second->hand, second->secondary);
        return lerp ? Quat::Lerp(a, b, TwoHandedRotationLerpAmount)
                    : Quat::Slerp(a, b, TwoHandedRotationLerpAmount);
    }
    // Aiming along the line between the hands needs the second hand's own grabbable to aim at.
    if (SecondaryGrabBehavior == SecondGrabBehavior::DualGrab &&
        TwoHandedRotation == TwoHandedRotationMode::LookAtSecondary && SecondaryGrabbable &&
        SecondaryGrabbable->BeingHeld && primary) {
        const Vector3 d = GetGrabberVector3(SecondaryGrabbable->GetPrimaryGrabber(), false) -
                          GetGrabberVector3(primary, false);
        const Transform& hand = primary->transform();
        // The fixed turns remap the axes of LookRotation. Horizontal ends with the object's z axis
        // pointing from the second hand back to the first and y on the side of the hand's up. The
        // other choice lays y along that line, with x on the side of the hand's right.
        if (TwoHandedLookVector == TwoHandedLookAxis::Horizontal)
            return Quat::LookRotation(d, -hand.Up()) * Quat::AngleAxis(180.0f, Vec3::Up) *
                   Quat::AngleAxis(180.0f, Vec3::Forward);
        return Quat::LookRotation(d, -hand.Right()) * Quat::AngleAxis(90.0f, Vec3::Right) *
               Quat::AngleAxis(180.0f, Vec3::Forward) * Quat::AngleAxis(-90.0f, Vec3::Up);
    }
    return a;
}

// ---- Steering ---------------------------------------------------------------------------------

void Grabbable::MoveTo(const Vector3& position) {
    // A body is moved through the physics engine, an object without one directly. If the body is
    // the parent's, it is the parent that moves.
    if (s_->rigid)
        s_->rigid->MovePosition(position);
    else
        transform().SetPosition(position);
}

void Grabbable::TurnTo(const Quaternion& rotation) {
    if (s_->rigid)
        s_->rigid->MoveRotation(rotation);
    else
        transform().SetRotation(rotation);
}

// The wanted velocity grows with the gap, but the real one changes by at most 1 per step. With a
// force of 1000 and a step of 0.02 s, a gap of 0.1 asks for 2, and from rest the first step gives
// 1. Callers must have checked that there is a body.
void Grabbable::SteerVelocityTowards(const Vector3& target) {
    const Vector3 desired = (target - transform().Position()) * MoveVelocityForce * Time::FixedDeltaTime();
    SetRigidVelocity(Vec3::MoveTowards(s_->rigid->velocity(), desired, 1.0f));
}

void Grabbable::MoveByVelocity() {
    if (!s_->rigid) return;
    const Vector3 target = GetGrabbersAveragedPosition();
    // Steering by velocity would go on hunting around the last small gap, so within 0.002 the
    // object is put on the target and stopped.
    if (Vec3::Distance(transform().Position(), target) > 0.002f) {
        SteerVelocityTowards(target);
        return;
    }
    MoveTo(target);
    SetRigidVelocity(Vector3(0.0f));
}

void Grabbable::RotateByVelocity() {
    Rigidbody* rb = s_->rigid.Get();
    if (!rb) return;
    const float dt = Time::FixedDeltaTime();
    const Quaternion target = GetGrabbersAveragedRotation();
    // After half a second without a touch the object may be eased straight to the target. Soon
    // after a contact it turns by angular velocity instead, so that what it hits can hold it back.
    if (InstantMovement && collisions.empty() && s_->lastNoCollisionSeconds >= 0.5f) {
        TurnTo(Quat::Slerp(transform().Rotation(), target, dt * SecondHandLookSpeed));
        return;
    }
    float angle = 0.0f;
    Vector3 axis(0.0f);
    Quat::ToAngleAxis(target * Quat::Inverse(transform().Rotation()), angle, axis);
    // Takes the short way round: a turn of 350 degrees becomes one of -10 about the same axis.
    if (angle > 180.0f) angle -= 360.0f;
    if (angle == 0.0f) return;
    const Vector3 desired = axis * angle * MoveAngularVelocityForce * dt;
    // A negative force removes the cap on the change per step.
    const Vector3 current = rb->angularVelocity();
    const Vector3 result = MoveAngularVelocityForce < 0.0f
                               ? desired
                               : Vec3::MoveTowards(current, desired, MoveAngularVelocityForce);
    // Very small spins are not written, so an object that has nearly settled is not nudged. Within
    // one degree the turn is completed exactly and the spin stopped.
    if (Vec3::Magnitude(result) > 0.05f) SetRigidAngularVelocity(result);
    if (std::fabs(angle) < 1.0f) {
        TurnTo(target);
        SetRigidAngularVelocity(Vector3(0.0f));
    }
}

// ---- Physics modes ----------------------------------------------------------------------------

void Grabbable::SetJointDrives(float spring, float damper) {
    ConfigurableJoint* joint = s_->grabJoint.Get();
    if (!joint) return;
    JointDrive drive;
    drive.positionSpring = spring;
    drive.positionDamper = damper;
    // No force limit, so spring and damper alone set how hard the joint pulls.
    drive.maximumForce = std::numeric_limits<float>::max();
    joint->xDrive = joint->yDrive = joint->zDrive = drive;
}

void Grabbable::SetJointSlerpDrive(float spring, float damper) {
    ConfigurableJoint* joint = s_->grabJoint.Get();
    if (!joint) return;
    JointDrive drive;
    drive.positionSpring = spring;
    drive.positionDamper = damper;
    drive.maximumForce = std::numeric_limits<float>::max();
    joint->slerpDrive = drive;
}

// Despite their names these motions are not reserved for collisions: UpdatePhysicsJoints applies
// them in each step, touching or not.
void Grabbable::SetJointMotions() {
    ConfigurableJoint& joint = *s_->grabJoint;
    joint.xMotion = CollisionLinearMotionX;
    joint.yMotion = CollisionLinearMotionY;
    joint.zMotion = CollisionLinearMotionZ;
    joint.angularXMotion = CollisionAngularMotionX;
    joint.angularYMotion = CollisionAngularMotionY;
    joint.angularZMotion = CollisionAngularMotionZ;
}

void Grabbable::UpdateVelocityPhysics() {
    if (ConfigurableJoint* joint = s_->grabJoint.Get()) {
        // A joint known from an earlier hold is opened on every axis and its position springs go
        // to 0, so that it does not work against the velocity steering below.
        joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJointMotion::Free;
        joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Free;
    }
    SetJointDrives(0.0f, 0.5f);
    SetJointSlerpDrive(5.0f, 0.5f);
    if (Rigidbody* rb = s_->rigid.Get())
        rb->collisionDetectionMode =
            rb->isKinematic ? CollisionDetectionMode::Discrete : CollisionDetectionMode::ContinuousDynamic;
    MoveByVelocity();
    RotateByVelocity();
    if (!ParentToHands) return;
    // In contact it goes its own way; free again for a while, it rides in the hand.
    if (!collisions.empty() || s_->lastNoCollisionSeconds < 0.2f)
        transform().SetParent(nullptr, true);
    else if (Grabber* primary = GetPrimaryGrabber())
        transform().SetParent(&primary->transform(), true);
}

void Grabbable::UpdatePhysicsJoints() {
    ConfigurableJoint* joint = s_->grabJoint.Get();
    Rigidbody* rb = s_->rigid.Get();
    if (!joint || !rb) return;
    rb->collisionDetectionMode =
        rb->isKinematic ? CollisionDetectionMode::Discrete : CollisionDetectionMode::ContinuousDynamic;
    if (GrabMechanic == GrabMechanicKind::Snap) {
        // Read again in each step, so the joint follows a grab point that moves during the hold.
        joint->anchor = Vector3(0.0f);
        joint->connectedAnchor = GrabPositionOffset();
    }
    const float now = Time::GameTime();
    // FixedUpdate has just emptied the contact list, so the memory of a touch here is the timer,
    // which Update sets to 0 when it sees a contact.
    const bool freeOfContacts = collisions.empty() && s_->lastNoCollisionSeconds >= 0.1f;
    // Stiff needs any requested spring time to be over and then one of three things: a grab at
    // most 0.1 s old, 0.1 s without contact, or two hands. An object taken with one hand at 5.0 s
    // while touching a table is stiff until 5.1 s and then soft until it is free.
    const bool stiff = now >= s_->requestSpringTime &&
                       (now - LastGrabTime <= 0.1f || freeOfContacts || BeingHeldWithTwoHands());
    joint->rotationDriveMode = RotationDriveMode::Slerp;
    SetJointMotions();
    joint->projectionMode = JointProjectionMode::PositionAndRotation;
    if (stiff) {
        s_->currentJointSpring = 99999.0f;
        // Projection corrects drift beyond these tolerances. At zero it corrects any drift, while
        // the soft branch allows 0.1 first.
        joint->projectionDistance = 0.0f;
        joint->projectionAngle = 0.0f;
        SetJointDrives(99999.0f, 1.0f);
        SetJointSlerpDrive(9999.0f, 1.0f);
        if (ApplyCorrectiveForce) MoveByVelocity();
    } else {
        // Soft while touching something, so the object gives way instead of pushing through.
        joint->projectionDistance = 0.1f;
        joint->projectionAngle = 0.1f;
        // For steps of 0.001 s or more the factor is clamped to 1, so the spring goes to
        // CollisionSpring at once: 0.02 s gives 20, cut to 1.
        s_->currentJointSpring = Mathf::Lerp(s_->currentJointSpring, CollisionSpring,
                                             Mathf::Clamp01(Time::FixedDeltaTime() * 1000.0f));
        SetJointDrives(s_->currentJointSpring, 1.0f);
        SetJointSlerpDrive(s_->currentJointSpring, 1.0f);
    }
    // Replaces angular settings made above, so it has to stay after them. With a look-at target
    // the joint turns freely about x and within its limits about y and z, under a slerp spring of
    // 2000.
    if (BeingHeldWithTwoHands() && SecondaryLookAtTransform) {
        joint->angularXMotion = ConfigurableJointMotion::Free;
        SetJointSlerpDrive(2000.0f, 1.0f);
        joint->angularYMotion = ConfigurableJointMotion::Limited;
        joint->angularZMotion = ConfigurableJointMotion::Limited;
        if (TwoHandedRotation == TwoHandedRotationMode::LookAtSecondary) UpdateSecondaryLookAt();
    }
}

// Covers a growing share of the remaining gap: seconds since the grab times GrabSpeed over the
// distance at the grab. At a distance of 0.5 and a speed of 10 the share reaches 1 after 0.05 s,
// and from then on the object stays on its target.
void Grabbable::UpdateKinematicPhysics() {
    const float now = Time::GameTime();
    // A grab made at the hand has nothing to approach: it completes at once.
    const float fraction = s_->grabDistance <= 1e-6f
                               ? 1.0f
                               : Mathf::Clamp01((now - LastGrabTime) * GrabSpeed / s_->grabDistance);
    const Vector3 target = GetGrabbersAveragedPosition();
    Transform* hold = grabTransform();
    // The marker was set on the object's own pose at the grab, so there is no approach to make.
    if (GrabMechanic == GrabMechanicKind::Precise) {
        MoveTo(hold->Position());
        TurnTo(hold->Rotation());
        return;
    }
    if (!GetPrimaryGrabber()) {
        MoveTo(target);
        transform().SetLocalRotation(hold->LocalRotation());
        return;
    }
    const float dt = Time::DeltaTime();
    // Under the hand the approach runs in local space, so the hand's own motion is followed for
    // free. The negated offset brings the grab point to the hand's origin.
    if (ParentToHands) {
        transform().SetLocalPosition(
            Vec3::LerpUnclamped(transform().LocalPosition(), -GrabPositionOffset(), fraction));
        transform().SetLocalRotation(
            Quat::Lerp(transform().LocalRotation(), hold->LocalRotation(), dt * 10.0f));
        return;
    }
    const Vector3 position = transform().Position();
    MoveTo(position + (target - position) * fraction);
    TurnTo(Quat::Lerp(transform().Rotation(), hold->Rotation(), dt * 20.0f));
}

// Turns the primary hand and not the object, which follows through its joint. A helper transform
// marks the point to aim at; it is made when both grips are held and removed when the fore grip is
// let go, and without it the hand returns to the rotation of the grab.
void Grabbable::UpdateSecondaryLookAt() {
    Grabbable* second = SecondaryGrabbable.Get();
    Grabber* primary = GetPrimaryGrabber();
    if (BeingHeldWithTwoHands() && !SecondaryLookAtTransform && second) {
        Grabber* secondHand = second->GetPrimaryGrabber();
        GameObject* look = GameObject::Create("LookAtTransformTemp");
        SecondaryLookAtTransform = &look->transform();
        if (second->GrabMechanic == GrabMechanicKind::Snap)
            look->transform().SetPosition(second->transform().Position());
        else if (secondHand)
            look->transform().SetPosition(secondHand->transform().Position());
        // The helper goes under the primary hand first, to be moved onto that hand's forward axis,
        // and then under the second hand, which carries it from there. A spot at (0.05, 0.02, 0.4)
        // becomes (0, 0, 0.4), straight ahead, so the aim starts without a jerk.
        if (primary) {
            look->transform().SetParent(&primary->transform(), true);
            look->transform().SetLocalRotation(Quat::Identity());
            look->transform().SetLocalPosition(Vector3(0.0f, 0.0f, look->transform().LocalPosition().z));
            if (secondHand) look->transform().SetParent(&secondHand->transform(), true);
        }
    }
    if (second && !second->BeingHeld && SecondaryLookAtTransform) ClearSecondaryLookAt();
    if (!primary) return;
    Transform& hand = primary->transform();
    if (!SecondaryLookAtTransform) {
        hand.SetLocalRotation(Quat::Inverse(Quat::Euler(GrabRotationOffset())));
        return;
    }
    // LookRotation brings a roll of its own. The hand's local z angle is saved here and put back
    // after the turn, so aiming does not twist the wrist.
    const float roll = hand.LocalEulerAngles().z;
    const Quaternion aim = Quat::LookRotation(SecondaryLookAtTransform->Position() - hand.Position());
    hand.SetRotation(Quat::Slerp(hand.Rotation(), aim, Time::DeltaTime() * SecondHandLookSpeed));
    Vector3 euler = hand.LocalEulerAngles();
    euler.z = roll;
    hand.SetLocalEulerAngles(euler);
}

// ---- Contacts ---------------------------------------------------------------------------------

bool Grabbable::IsValidCollision(Collider* col) {
    if (!col) return false;
    // The names are matched by part and by case: PaperClip is ignored, clipboard is not.
    const std::string& n = col->gameObject().name;
    // Rounds, magazines, fired things and joints may touch a held object without softening its hold.
    for (const char* ignored : {"Projectile", "Bullet", "Clip", "Joint"})
        if (n.find(ignored) != std::string::npos) return false;
    // A CharacterController, such as a player's own body, does not count as an obstacle either.
    return !col->gameObject().GetComponent<CharacterController>();
}

bool Grabbable::IsValidCollision(const Collision& collision) {
    return IsValidCollision(collision.collider);
}

namespace {
// Enter and Stay can both report one collider, and OnCollisionExit removes a single entry, so
// there must not be two.
void AddOnce(std::vector<Ref<Collider>>& list, Collider* c) {
    for (const Ref<Collider>& r : list)
        if (r.Get() == c) return;
    list.emplace_back(c);
}
}  // namespace

void Grabbable::OnCollisionEnter(const Collision& collision) {
    if (BeingHeld && IsValidCollision(collision)) AddOnce(collisions, collision.collider);
}

void Grabbable::OnCollisionStay(const Collision& collision) {
    if (!BeingHeld) return;
    // A lasting contact raises no new Enter, so this is what refills the list after FixedUpdate
    // has emptied it.
    for (const ContactPoint& contact : collision.contacts)
        if (IsValidCollision(contact.otherCollider)) AddOnce(collisions, contact.otherCollider);
}

void Grabbable::OnCollisionExit(const Collision& collision) {
    if (!BeingHeld) return;
    for (auto it = collisions.begin(); it != collisions.end(); ++it) {
        if (it->Get() != collision.collider) continue;
        collisions.erase(it);
        return;
    }
}

// Drops contacts whose collider is destroyed, disabled or inactive, without waiting for an exit
// call. One goes per call, because the erase invalidates the iterator; others follow in later
// frames.
void Grabbable::PruneCollisions() {
    for (auto it = collisions.begin(); it != collisions.end(); ++it) {
        const Collider* c = it->Get();
        if (c && c->Enabled() && c->gameObject().ActiveInHierarchy()) continue;
        collisions.erase(it);
        return;
    }
}

// The two similar names hold different things: lastNoCollisionSeconds is a duration that grows
// while nothing is touched, and lastCollisionSeconds is the clock time of the last contact.
void Grabbable::UpdateContactTimers() {
    if (collisions.empty()) {
        s_->lastNoCollisionSeconds += Time::DeltaTime();
    } else {
        s_->lastCollisionSeconds = Time::GameTime();
        s_->lastNoCollisionSeconds = 0.0f;
    }
}

// ---- Frame step -------------------------------------------------------------------------------

void Grabbable::Update() {
    if (!BeingHeld) return;
    // With no list there are no holders to release, and DropItem does no more than clear
    // BeingHeld.
    if (!s_->heldByGrabbers) {
        DropItem(false, false);
        return;
    }
    PruneCollisions();
    // Kept up to date for LockGrabbable, which is called by the rig's move events and measures
    // against this hand.
    s_->lockGrabber = GetPrimaryGrabber();
    UpdateContactTimers();
    const float now = Time::GameTime();
    // A jump of the whole rig moves the object far in one frame; the break check waits it out.
    if (Vec3::Distance(transform().Position(), s_->lastPosition) > 0.1f) s_->lastMoveTime = now;
    // A jump at 10.0 s suspends the break check in CheckHold until 10.2 s.
    s_->movedRecently = now - s_->lastMoveTime < 0.2f;

    // Drops and reacting components change the list.
    const engine::StackCopy<Ref<Grabber>, 4> holders(HeldByGrabbers());
    for (const Ref<Grabber>& g : holders) {
        if (!g) continue;
        // After a drop the copied list no longer describes the hold, so the loop ends.
        if (CheckHold(g.Get())) break;
        ForwardInputEvents(g.Get());
    }
    if (ParentHandModel && !s_->didParentHands) TryParentHandModel(GetPrimaryGrabber());
    if (TwoHandedRotation == TwoHandedRotationMode::LookAtSecondary &&
        GrabPhysics == GrabPhysicsMode::PhysicsJoint)
        UpdateSecondaryLookAt();
    s_->lastPosition = transform().Position();
}

// Returns true once it has dropped the object. A BreakDistance of 0 or less switches the distance
// check off.
bool Grabbable::CheckHold(Grabber* grabber) {
    if (!s_->movedRecently && BreakDistance > 0.0f &&
        Vec3::Distance(GetGrabPosition(), grabber->transform().Position()) > BreakDistance) {
        Debug::Log("Break Distance Exceeded. Dropping item.", this);
        DropItem(grabber, true, true);
        return true;
    }
    // An object with a joint of its own that depends on another grabbable is released as soon as
    // that other one is.
    if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld &&
        GetComponent<ConfigurableJoint>()) {
        DropItem(grabber, true, true);
        return true;
    }
    return false;
}

void Grabbable::ForwardInputEvents(Grabber* grabber) {
    if (!grabber || !s_->input) return;
    // Held as a Ref and not as the bare pointer, so that the check below can tell when the hand
    // itself is gone.
    const Ref<Grabber> holder = grabber;
    // Captured by reference: the check lives only for this call, and stays small enough to need no heap.
    RelayHandInput(s_->events, grabber->HandSide, *s_->input,
                   [this, &holder] { return BeingHeld && holder && holder->HeldGrabbable.Get() == this; });
}

// ---- Remote grab ------------------------------------------------------------------------------

Vector3 Grabbable::RemoteHandTarget() {
    // The grab point is chosen anew in each step, since another may become the nearest as the
    // object turns and closes in. UpdateRemoteGrab has already made sure of a live hand.
    Grabber* hand = s_->flyingToGrabber.Get();
    return GetGrabberWithGrabPointOffset(hand, hand ? GetClosestGrabPoint(hand) : nullptr);
}

void Grabbable::UpdateRemoteGrab() {
    if (!s_->flyingToGrabber) return;
    switch (RemoteGrabMechanic) {
        case RemoteGrabMode::Linear:
            CheckRemoteGrabLinear();
            break;
        case RemoteGrabMode::Velocity:
            CheckRemoteGrabVelocity();
            break;
        case RemoteGrabMode::Flick:
            CheckRemoteGrabFlick();
            break;
    }
}

void Grabbable::FinishRemoteGrab(const Vector3& target, const Quaternion& rotation) {
    // The speed of the flight is cleared so that it does not reach the hold, and then the hand
    // takes the object through its own GrabGrabbable.
    MoveTo(target);
    TurnTo(rotation);
    SetRigidVelocity(Vector3(0.0f));
    SetRigidAngularVelocity(Vector3(0.0f));
    if (Grabber* hand = s_->flyingToGrabber.Get()) hand->GrabGrabbable(this);
}

void Grabbable::CheckRemoteGrabLinear() {
    // While kinematic the body is not diverted by gravity or by things in its way. ResetGrabbing
    // gives back the recorded state.
    if (Rigidbody* rb = s_->rigid.Get(); rb && !rb->isKinematic) {
        rb->collisionDetectionMode = CollisionDetectionMode::Discrete;
        rb->isKinematic = true;
    }
    const Vector3 target = RemoteHandTarget();
    const Quaternion rotation = grabTransform()->Rotation();
    const float dt = Time::FixedDeltaTime();
    const float remaining = Vec3::Distance(transform().Position(), target);
    // Keeps the division below from a zero start distance. If the remaining way is zero too, the
    // next test ends the flight before dividing.
    if (s_->remoteGrabStartDistance <= 0.0f) s_->remoteGrabStartDistance = remaining;
    if (remaining <= 0.002f) {
        FinishRemoteGrab(target, rotation);
        return;
    }
    MoveTo(Vec3::MoveTowards(transform().Position(), target, dt * GrabSpeed));
    // The turn is fastest at the start and slows as the object closes in.
    const float maxDegrees = GrabSpeed * 360.0f * (remaining / s_->remoteGrabStartDistance) * dt;
    // With GrabSpeed 10 and a step of 0.02 s the limit is 72 degrees at the start of the way and
    // 36 at the middle.
    TurnTo(Quat::RotateTowards(transform().Rotation(), rotation, maxDegrees));
}

// The body stays dynamic here, so obstacles can hold it up. Gravity is off because it would pull
// against the steering, and ResetGrabbing restores it.
void Grabbable::CheckRemoteGrabVelocity() {
    if (Rigidbody* rb = s_->rigid.Get(); rb && rb->useGravity) rb->useGravity = false;
    const Vector3 target = RemoteHandTarget();
    const Quaternion rotation = grabTransform()->Rotation();
    if (Vec3::Distance(transform().Position(), target) <= 0.0025f) {
        FinishRemoteGrab(target, rotation);
        return;
    }
    if (s_->rigid) SteerVelocityTowards(target);
    // Unlike the linear flight this turns at a steady rate: 18 degrees per step at GrabSpeed 10
    // and 0.02 s. The spin is cleared afterwards because the rotation is set directly.
    TurnTo(Quat::RotateTowards(transform().Rotation(), rotation, Time::FixedDeltaTime() * GrabSpeed * 90.0f));
    SetRigidAngularVelocity(Vector3(0.0f));
}

// Waits for the hand to spin fast enough and then throws the object towards it, at most once in
// 0.1 s. Unlike the other two mechanics it does not call FinishRemoteGrab.
void Grabbable::CheckRemoteGrabFlick() {
    if (s_->flickInProgress || !s_->input || !s_->flyingToGrabber) return;
    const Vector3 spin = s_->input->GetControllerAngularVelocity(s_->flyingToGrabber->HandSide);
    if (Vec3::Magnitude(spin) >= s_->flickAngularSpeed && Time::GameTime() - lastFlickTime >= 0.1f)
        InitiateFlick();
}

void Grabbable::InitiateFlick() {
    s_->flickInProgress = true;
    lastFlickTime = Time::GameTime();
    const Vector3 target =
        s_->flyingToGrabber ? s_->flyingToGrabber->transform().Position() : transform().Position();
    float time = s_->flickFlightTime;
    const float d = Vec3::Distance(transform().Position(), target);
    // Short throws get less time so that they do not hang in the air: of a flight time of 0.6 s, a
    // target 0.4 away gets 0.2 s and one 0.8 away gets 0.4 s.
    if (d < 0.5f)
        time /= 3.0f;
    else if (d < 1.0f)
        time /= 1.5f;
    // Reckoning with 1.1 times gravity adds some lift. Under a real 9.81 and without drag, a throw
    // of 0.4 s passes about 0.08 above the target.
    SetRigidVelocity(
        GetVelocityToHitTargetByTime(transform().Position(), target, Physics::gravity() * 1.1f, time));
    s_->flickInProgress = false;
}

// Combines a steady speed across with the upward speed that gives the right height at that moment,
// half of gravity times time plus rise over time. For gravity 10, 1 s, and a target 3 away and 1
// higher, that is 3 across and 6 up. The time must be above zero.
Vector3 Grabbable::GetVelocityToHitTargetByTime(const Vector3& start, const Vector3& target,
                                                const Vector3& gravity, float time) {
    // Projections with their own zero tests: the engine's treat tiny vectors differently.
    auto project = [](const Vector3& v, const Vector3& onto) {
        const float sqr = Vec3::Dot(onto, onto);
        return sqr < std::numeric_limits<float>::min() ? Vector3(0.0f) : onto * (Vec3::Dot(v, onto) / sqr);
    };
    const Vector3 d = target - start;
    // Vertical means along gravity, whichever way that points. With zero gravity this part is zero
    // and the whole way counts as horizontal, giving a straight line.
    const Vector3 vertical = project(d, gravity);
    const Vector3 horizontal = project(d, d - vertical);
    const float horizontalDistance = Vec3::Magnitude(horizontal);
    const Vector3 across = horizontalDistance > 1e-5f ? horizontal / horizontalDistance : Vector3(0.0f);
    const float g = Vec3::Magnitude(gravity);
    const Vector3 down = g > 1e-5f ? gravity / g : Vector3(0.0f);
    // Positive when the target lies above, against gravity.
    const float rise =
        Vec3::Dot(vertical, gravity) < 0.0f ? Vec3::Magnitude(vertical) : -Vec3::Magnitude(vertical);
    const float up = (0.5f * g * time * time + rise) / time;
    return across * (horizontalDistance / time) - down * up;
}

// ---- Pose locks through the rig's jumps -------------------------------------------------------

void Grabbable::SubscribeToMoveEvents() {
    // A second call must not add the handlers again, as UnsubscribeFromMoveEvents takes each off
    // once.
    if (!s_->canBeMoved || s_->subscribedToMoveEvents || GrabPhysics == GrabPhysicsMode::None) return;
    using Lock = void (Grabbable::*)();
    const Lock withRotation = &Grabbable::LockGrabbableWithRotation;
    const Lock unlock = &Grabbable::UnlockGrabbable;
    PlayerTeleport::OnBeforeTeleport.Add(this, withRotation);
    PlayerTeleport::OnAfterTeleport.Add(this, unlock);
    PlayerRotation::OnBeforeRotate.Add(this, withRotation);
    PlayerRotation::OnAfterRotate.Add(this, unlock);
    // A fixed joint follows a smooth move by itself; only the rig's jumps need it held.
    State& s = s_.value;
    s.moveLock = State::MoveLock::None;
    if (GrabPhysics != GrabPhysicsMode::FixedJoint) {
        const bool rotate = GrabPhysics == GrabPhysicsMode::Kinematic && ParentToHands;
        s.moveLock = rotate ? State::MoveLock::PositionAndRotation : State::MoveLock::Position;
        SmoothLocomotion::OnBeforeMove.Add(
            this, rotate ? withRotation : static_cast<Lock>(&Grabbable::LockGrabbable));
        SmoothLocomotion::OnAfterMove.Add(this, unlock);
    }
    s.subscribedToMoveEvents = true;
}

void Grabbable::UnsubscribeFromMoveEvents() {
    State& s = s_.value;
    if (s.subscribedToMoveEvents) {
        using Lock = void (Grabbable::*)();
        const Lock withRotation = &Grabbable::LockGrabbableWithRotation;
        const Lock unlock = &Grabbable::UnlockGrabbable;
        PlayerTeleport::OnBeforeTeleport.Remove(this, withRotation);
        PlayerTeleport::OnAfterTeleport.Remove(this, unlock);
        PlayerRotation::OnBeforeRotate.Remove(this, withRotation);
        PlayerRotation::OnAfterRotate.Remove(this, unlock);
        // Goes by the kind noted when subscribing and not by the present settings, so the handler
        // removed is the one that was added even if GrabPhysics or ParentToHands changed during
        // the hold.
        if (s.moveLock != State::MoveLock::None) {
            const bool rotate = s.moveLock == State::MoveLock::PositionAndRotation;
            SmoothLocomotion::OnBeforeMove.Remove(
                this, rotate ? withRotation : static_cast<Lock>(&Grabbable::LockGrabbable));
            SmoothLocomotion::OnAfterMove.Remove(this, unlock);
        }
    }
    // Also reached when nothing was subscribed, so open lock requests end with the hold either
    // way.
    s.moveLock = State::MoveLock::None;
    s.lockRequests = 0;
    s.subscribedToMoveEvents = false;
}

// Position only, and it gives way to a lock already in place, whereas the version with rotation
// replaces one.
void Grabbable::LockGrabbable() {
    LockGrabbable(true, false, false);
}

void Grabbable::LockGrabbableWithRotation() {
    LockGrabbable(true, true, true);
}

// Runs just before the rig moves and notes where the object sits in the hand's space, so that
// UnlockGrabbable can put it back there afterwards. The hand is the one stored by the last Update.
void Grabbable::LockGrabbable(bool lockPosition, bool lockRotation, bool overridePrevious) {
    State& s = s_.value;
    Grabber* hand = s.lockGrabber.Get();
    if (!BeingHeld || !hand || (!overridePrevious && s.locked)) return;
    s.lockPosition = lockPosition;
    s.lockRotation = lockRotation;
    const Transform& h = hand->transform();
    if (lockPosition && lockRotation) {
        // Riding in the hand, it moves and turns rigidly with it through the jump.
        s.lockedLocalPosition = h.InverseTransformPoint(transform().Position());
        s.parentBeforeLock = transform().Parent();
        transform().SetParent(&hand->transform(), true);
    } else {
        if (lockPosition) s.lockedLocalPosition = h.InverseTransformPoint(transform().Position());
        if (lockRotation) s.lockedRotationOffset = Quat::FromToRotation(transform().Forward(), h.Forward());
    }
    s.locked = true;
}

void Grabbable::UnlockGrabbable() {
    State& s = s_.value;
    if (!BeingHeld || !s.locked) return;
    Grabber* hand = s.lockGrabber.Get();
    // With the hand gone there is no place to return to, so the lock is simply given up.
    if (!hand) {
        s.locked = false;
        return;
    }
    // The local spot now gives the place beside the moved hand: locked 0.1 along x from an
    // unturned, unscaled hand that then jumps to x = 5, the object belongs at 5.1.
    const Vector3 desired = hand->transform().TransformPoint(s.lockedLocalPosition);
    if (s.lockPosition && s.lockRotation) {
        if (Vec3::Distance(transform().Position(), desired) > 0.001f) transform().SetPosition(desired);
        if (transform().Parent() != s.parentBeforeLock.Get())
            transform().SetParent(s.parentBeforeLock.Get(), true);
        s.locked = false;
        return;
    }
    if (s.lockPosition && Vec3::Distance(transform().Position(), desired) > 0.0005f)
        transform().SetPosition(desired);
    if (s.lockRotation) transform().SetRotation(hand->transform().Rotation() * s.lockedRotationOffset);
    s.locked = false;
}

void Grabbable::RequestLockGrabbable() {
    if (RecentlyCollided()) return;
    State& s = s_.value;
    // Only the first request notes the parent. By the second the object already hangs under the
    // hand, and noting that would lose the real parent.
    if (s.lockRequests++ == 0 && s.lockGrabber) s.parentBeforeLock = transform().Parent();
    if (Grabber* hand = s.lockGrabber.Get()) {
        transform().SetParent(&hand->transform(), true);
        s.lockedLocalPosition = hand->transform().InverseTransformPoint(transform().Position());
    }
}

void Grabbable::RequestUnlockGrabbable() {
    if (!RecentlyCollided()) ResetLockResets();
}

// Requests are not counted down one by one: a single unlock ends them all and puts the object back
// under the parent noted by the first.
void Grabbable::ResetLockResets() {
    State& s = s_.value;
    if (s.lockRequests <= 0) return;
    if (transform().Parent() != s.parentBeforeLock.Get())
        transform().SetParent(s.parentBeforeLock.Get(), true);
    s.lockRequests = 0;
}

}  // namespace Tarn
