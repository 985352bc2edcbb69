#include "game/grab/Grabbable.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/grab/GrabPoint.h"
#include "game/grab/GrabbableEvents.h"
#include "game/grab/Grabber.h"
#include "game/grab/SnapZone.h"
#include "game/input/InputBridge.h"
#include "game/rig/TarnPlayerController.h"
#include "game/weapons/Projectile.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Grabbable);
TARN_REGISTER_COMPONENT(GrabbableChild);

namespace {
const std::vector<Ref<Grabber>> kNoGrabbers;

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
    s_->canBeMoved = GetComponent<Rigidbody>() && !GetComponent<Joint>();
    s_->ownSnapZone = GetComponent<SnapZone>();

    if (MakeChildCollidersGrabbable) {
        for (Collider* c : GetComponentsInChildren<Collider>(true)) {
            GameObject& g = c->gameObject();
            if (g.GetComponent<Grabbable>() || g.GetComponent<GrabbableChild>()) continue;
            g.AddComponent<GrabbableChild>()->ParentGrabbable = this;
        }
    }
}

void Grabbable::UpdateRigidbodyReference() {
    s_->rigid = GetComponent<Rigidbody>();
    if (!s_->rigid && transform().Parent())
        s_->rigid = transform().Parent()->gameObject().GetComponent<Rigidbody>();
}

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
    rb.maxAngularVelocity = 25.0f;
}

void Grabbable::DestroyRigidbody() {
    if (s_->rigid) Destroy(s_->rigid.Get());
}

void Grabbable::OnDestroy() {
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

std::vector<Ref<Grabber>>& Grabbable::Holders() {
    if (!s_->heldByGrabbers) s_->heldByGrabbers.emplace();
    return *s_->heldByGrabbers;
}

void Grabbable::AddHolder(Grabber* grabber) {
    std::vector<Ref<Grabber>>& holders = Holders();
    if (FindRef(holders, grabber) == holders.end()) holders.emplace_back(grabber);
}

void Grabbable::RemoveHolder(Grabber* grabber) {
    std::vector<Ref<Grabber>>& holders = Holders();
    auto it = FindRef(holders, grabber);
    if (it != holders.end()) holders.erase(it);
    for (auto r = holders.rbegin(); r != holders.rend(); ++r) {
        if (*r && (*r)->HeldGrabbable.Get() == this) continue;
        holders.erase(std::next(r).base());
        break;
    }
}

bool Grabbable::RecentlyCollided() const {
    return Time::GameTime() - s_->lastCollisionSeconds <= 0.1f || !collisions.empty();
}

bool Grabbable::BeingHeldWithTwoHands() const {
    if (HeldByGrabbers().size() >= 2 && SecondaryGrabBehavior == SecondGrabBehavior::DualGrab) return true;
    return BeingHeld && SecondaryGrabbable && SecondaryGrabbable->BeingHeld;
}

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

Transform* Grabbable::grabTransform() {
    if (!s_->grabTransform) s_->grabTransform = MakeChildTransform("Grab Transform " + gameObject().name);
    return s_->grabTransform.Get();
}

Transform* Grabbable::grabTransformSecondary() {
    if (!s_->grabTransformSecondary)
        s_->grabTransformSecondary = MakeChildTransform("Grab Transform Secondary");
    return s_->grabTransformSecondary.Get();
}

TarnPlayerController* Grabbable::GetTarnPlayerController() {
    if (s_->playerController) return s_->playerController.Get();
    if (GameObject* player = GameObject::FindWithTag("Player"))
        s_->playerController = player->GetComponentInChildren<TarnPlayerController>();
    else
        s_->playerController = FindObjectOfType<TarnPlayerController>();
    return s_->playerController.Get();
}

bool Grabbable::IsGrabbable() {
    if (!IsActiveAndEnabled()) return false;
    if (BeingHeld && SecondaryGrabBehavior == SecondGrabBehavior::None) return false;
    // A separate fore grip takes the second hand instead.
    if (BeingHeld && SecondaryGrabBehavior == SecondGrabBehavior::DualGrab && SecondaryGrabbable)
        return false;
    if (OtherGrabbableMustBeGrabbed && !OtherGrabbableMustBeGrabbed->BeingHeld) return false;
    return true;
}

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
        if (!g) {
            result = point;
            bestDistance = d;
            continue;
        }
        if (grabber->HandSide == ControllerHand::Right && !g->RightHandIsValid) continue;
        if (grabber->HandSide == ControllerHand::Left && !g->LeftHandIsValid) continue;
        const float angle = Quat::Angle(hand.Rotation(), point->Rotation());
        if (angle > g->MaxDegreeDifferenceAllowed) continue;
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
    PlaceGrabTarget(*target, -GrabPositionOffset());
}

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
    s_->grabDistance = Vec3::Distance(GetGrabPosition(), grabbedBy->transform().Position());
}

void Grabbable::SetupFirstGrab(Grabber* grabber) {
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
    if (GetComponent<Projectile>())
        if (FixedJoint* stuck = GetComponent<FixedJoint>()) DestroyImmediate(stuck);
    SetupGrabPhysics(grabber);
    if (s_->rigid && !s_->rigid->isKinematic) {
        s_->rigid->SetVelocity(Vector3(0.0f));
        s_->rigid->SetAngularVelocity(Vector3(0.0f));
    }
    const std::vector<Ref<GrabbableEvents>> receivers = s_->events;
    for (const Ref<GrabbableEvents>& e : receivers)
        if (e) e->OnGrab(grabber);
    TryParentHandModel(grabber);
    if (GrabMechanic == GrabMechanicKind::Precise && SnapHandModel && s_->primaryGrabPoint)
        ParentHandGraphicsAt(grabber, s_->primaryGrabPoint.Get());
    SubscribeToMoveEvents();
}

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

void Grabbable::parentHandGraphics(Grabber* g) {
    if (!g->HandsGraphics) return;
    g->HandsGraphics->SetParent(s_->primaryGrabPoint ? s_->primaryGrabPoint.Get() : &transform(), true);
    s_->didParentHands = true;
}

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
    DropItem(GetPrimaryGrabber(), resetVelocity, resetParent);
}

void Grabbable::DropItem(Grabber* droppedBy) {
    DropItem(droppedBy, true, true);
}

void Grabbable::DropItem(Grabber* droppedBy, bool resetVelocity, bool resetParent) {
    if (!s_->heldByGrabbers) {
        BeingHeld = false;
        return;
    }
    if (droppedBy == GetPrimaryGrabber()) {
        const bool twoHanded = BeingHeldWithTwoHands();
        if (resetParent) ResetParent();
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
            for (const Ref<Grabber>& g : Holders())
                if (g) {
                    remaining = g.Get();
                    break;
                }
            if (TwoHandedDropBehavior == TwoHandedDropMode::Transfer && remaining) {
                DropTwoHanded(remaining);
                BeingHeld = !Holders().empty();
                return;
            }
            // A transfer with nobody left to take it drops instead.
            if (TwoHandedDropBehavior != TwoHandedDropMode::None) {
                if (SecondaryGrabbable && SecondaryGrabbable->BeingHeld)
                    SecondaryGrabbable->DropItem(false, false);
                else if (remaining)
                    DropItem(remaining);
            }
        }

        BeingHeld = false;
        LastDropTime = Time::GameTime();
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
    BeingHeld = !Holders().empty();
}

// The remaining hand takes the object afresh as its primary holder; a precisely held hand model
// keeps its pose on the object.
void Grabbable::DropTwoHanded(Grabber* remaining) {
    Transform* graphics = remaining->HandsGraphics.Get();
    Vector3 localPosition(0.0f);
    Quaternion localRotation = Quat::Identity();
    if (graphics) {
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

void Grabbable::Release(const Vector3& velocity, const Vector3& angularVelocity) {
    const Vector3 scaled = velocity * ThrowForceMultiplier;
    if (!AllFinite(scaled) || !AllFinite(angularVelocity)) return;
    SetRigidVelocity(scaled);
    SetRigidAngularVelocity(angularVelocity);
}

void Grabbable::SetRigidVelocity(const Vector3& velocity) {
    if (s_->rigid && !s_->rigid->isKinematic) s_->rigid->SetVelocity(velocity);
}

void Grabbable::SetRigidAngularVelocity(const Vector3& angularVelocity) {
    if (s_->rigid && !s_->rigid->isKinematic) s_->rigid->SetAngularVelocity(angularVelocity);
}

// ---- Remote grab ------------------------------------------------------------------------------

void Grabbable::GrabRemoteItem(Grabber* grabbedBy) {
    s_->flyingToGrabber = grabbedBy;
    s_->remoteGrabbing = true;
    SetupGrabTransform(grabbedBy);
    LastRemoteGrabTime = Time::GameTime();
    const Vector3 target = GetGrabberWithGrabPointOffset(grabbedBy, GetClosestGrabPoint(grabbedBy));
    s_->remoteGrabStartDistance = Vec3::Distance(transform().Position(), target);
}

void Grabbable::ResetGrabbing() {
    if (s_->rigid) s_->rigid->isKinematic = s_->initial.wasKinematic;
    s_->flyingToGrabber = nullptr;
    s_->remoteGrabbing = false;
    collisions.clear();
}

// ---- Hand targets -----------------------------------------------------------------------------

Vector3 Grabbable::GetGrabberWithGrabPointOffset(Grabber* grabber, Transform* grabPoint) {
    if (!grabber) return Vector3(0.0f);
    const Vector3 hand = grabber->transform().Position();
    if (!grabPoint) return hand;
    return hand - (grabPoint->Position() - transform().Position());
}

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
    if (Rigidbody* rb = s_->rigid.Get())
        rb->collisionDetectionMode =
            rb->isKinematic ? CollisionDetectionMode::Discrete : CollisionDetectionMode::ContinuousDynamic;
}

void Grabbable::ClearSecondaryLookAt() {
    if (SecondaryLookAtTransform && SecondaryLookAtTransform->gameObject().name == "LookAtTransformTemp")
        Destroy(&SecondaryLookAtTransform->gameObject());
    SecondaryLookAtTransform = nullptr;
}

// ---- Held-object physics, relay and pose locks: filled by the held-object work ------------------

void Grabbable::Update() {}
void Grabbable::SetupVelocityGrab(Grabber*, GrabMechanicKind) {}
void Grabbable::SetupPhysicsJointGrab(Grabber*, GrabMechanicKind) {}
void Grabbable::SetupKinematicGrab(Grabber*, GrabMechanicKind) {}
void Grabbable::UpdatePhysicsJoints() {}
void Grabbable::UpdateKinematicPhysics() {}
void Grabbable::UpdateVelocityPhysics() {}
void Grabbable::UpdateRemoteGrab() {}
void Grabbable::CheckRemoteGrabLinear() {}
void Grabbable::CheckRemoteGrabVelocity() {}
void Grabbable::CheckRemoteGrabFlick() {}
void Grabbable::InitiateFlick() {}
bool Grabbable::IsValidCollision(Collider*) {
    return true;
}
bool Grabbable::IsValidCollision(const Collision& collision) {
    return IsValidCollision(collision.collider);
}
void Grabbable::SubscribeToMoveEvents() {}
void Grabbable::UnsubscribeFromMoveEvents() {}
void Grabbable::LockGrabbable() {}
void Grabbable::LockGrabbableWithRotation() {}
void Grabbable::LockGrabbable(bool, bool, bool) {}
void Grabbable::UnlockGrabbable() {}
void Grabbable::RequestLockGrabbable() {}
void Grabbable::RequestUnlockGrabbable() {}
void Grabbable::ResetLockResets() {}

}  // namespace Tarn
