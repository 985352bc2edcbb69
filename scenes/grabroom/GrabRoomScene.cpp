#include <memory>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/xr/SimulatedXR.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/grab/RemoteGrabber.h"
#include "game/grab/SnapZone.h"
#include "game/grab/VelocityTracker.h"
#include "game/hands/HandPhysics.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"
#include "scenes/grabroom/GrabRoomLogger.h"
#include "scenes/grabroom/GrabRoomZoneHandle.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "scenes/rig/RoomBasics.h"

using namespace engine;
using Tarn::Grabbable;

namespace {

// The table stands in front of the player; its top is at this height.
constexpr float kTableTop = 0.8f;
constexpr float kHandThickness = 0.04f;

GameObject* Block(const char* name, const Vector3& center, const Vector3& size) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    g->isStatic = true;
    return g;
}

// Everything on the table is held by a fixed joint alone, so it sits where the hand took it.
Grabbable* Prop(const char* name, const Vector3& position, bool ball) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(position);
    auto* body = g->AddComponent<Rigidbody>();
    body->mass = 0.5f;
    // Balls stop rolling in the end instead of crossing the room for ever.
    body->angularDrag = ball ? 6.0f : 0.05f;
    body->drag = ball ? 0.2f : 0.0f;
    if (ball)
        g->AddComponent<SphereCollider>()->radius = 0.05f;
    else
        g->AddComponent<BoxCollider>()->size = Vector3(0.1f);
    auto* grabbable = g->AddComponent<Grabbable>();
    grabbable->GrabPhysics = Tarn::GrabPhysicsMode::FixedJoint;
    grabbable->ApplyCorrectiveForce = false;
    return grabbable;
}

// One object per way of following the hand, on the table's back row.
void AddModeObjects() {
    const float y = kTableTop + 0.05f;
    const struct {
        const char* name;
        Tarn::GrabPhysicsMode mode;
        Tarn::GrabMechanicKind mechanic;
        float x;
    } modes[] = {
        {"Velocity Cube", Tarn::GrabPhysicsMode::Velocity, Tarn::GrabMechanicKind::Snap, -0.5f},
        {"Joint Cube", Tarn::GrabPhysicsMode::PhysicsJoint, Tarn::GrabMechanicKind::Snap, -0.3f},
        {"Kinematic Snap Cube", Tarn::GrabPhysicsMode::Kinematic, Tarn::GrabMechanicKind::Snap, -0.1f},
        {"Kinematic Precise Cube", Tarn::GrabPhysicsMode::Kinematic, Tarn::GrabMechanicKind::Precise, 0.1f},
        {"Corrective Cube", Tarn::GrabPhysicsMode::FixedJoint, Tarn::GrabMechanicKind::Snap, 0.3f},
        {"None Cube", Tarn::GrabPhysicsMode::None, Tarn::GrabMechanicKind::Snap, 0.5f},
    };
    for (const auto& m : modes) {
        Grabbable* g = Prop(m.name, Vector3(m.x, y, 0.9f), false);
        g->GrabPhysics = m.mode;
        g->GrabMechanic = m.mechanic;
        g->ApplyCorrectiveForce = true;
    }

    // A staff for both hands, lying across the middle of the table.
    GameObject* staff = GameObject::Create("Staff");
    staff->transform().SetPosition(Vector3(0.0f, kTableTop + 0.03f, 0.75f));
    staff->AddComponent<Rigidbody>()->mass = 1.0f;
    staff->AddComponent<BoxCollider>()->size = Vector3(0.6f, 0.06f, 0.06f);
    auto* grip = staff->AddComponent<Grabbable>();
    grip->SecondaryGrabBehavior = Tarn::SecondGrabBehavior::DualGrab;
    grip->TwoHandedDropBehavior = Tarn::TwoHandedDropMode::Transfer;
}

// Two balls out of reach, for the right hand's pointer: one flies in straight, one must be flicked.
void AddRemoteBalls() {
    const struct {
        const char* name;
        Tarn::RemoteGrabMode mode;
        Vector3 at;
    } balls[] = {
        {"Linear Ball", Tarn::RemoteGrabMode::Linear, Vector3(1.5f, 0.0f, 1.5f)},
        {"Flick Ball", Tarn::RemoteGrabMode::Flick, Vector3(-1.3f, 0.0f, 0.8f)},
    };
    for (const auto& b : balls) {
        // Each on a pedestal, in clear view of the hand.
        Block("Pedestal", b.at + Vector3(0.0f, 0.45f, 0.0f), Vector3(0.3f, 0.9f, 0.3f));
        Grabbable* g = Prop(b.name, b.at + Vector3(0.0f, 0.98f, 0.0f), true);
        g->GetComponent<SphereCollider>()->radius = 0.08f;
        g->GrabPhysics = Tarn::GrabPhysicsMode::Velocity;
        g->RemoteGrabbable = true;
        g->RemoteGrabDistance = 5.0f;
        g->RemoteGrabMechanic = b.mode;
    }
}

// A physical right hand under the right controller: a body that tables stop, with its own grabber and
// the pointer; the rig's plain right grabber is the pair it switches off.
Tarn::Grabber* AddPhysicalHand(GameObject& player) {
    Transform* anchor = player.transform().Find("CameraRig/TrackingSpace/RightControllerAnchor");
    Transform* plain = anchor ? anchor->Find("RightHandGrabber") : nullptr;
    if (!plain) return nullptr;
    GameObject* hand = GameObject::Create("Physical Right Hand", anchor);
    hand->layer = player.layer;
    auto* body = hand->AddComponent<Rigidbody>();
    body->useGravity = false;
    body->mass = 1.0f;
    body->maxAngularVelocity = 50.0f;
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
    hand->AddComponent<BoxCollider>()->size = Vector3(0.08f, kHandThickness, 0.1f);
    auto* trigger = hand->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.08f;
    hand->AddComponent<Tarn::GrabbablesInTrigger>();
    auto* grabber = hand->AddComponent<Tarn::Grabber>();
    grabber->HandSide = Tarn::ControllerHand::Right;
    auto* tracker = hand->AddComponent<Tarn::VelocityTracker>();
    tracker->controllerHand = Tarn::ControllerHand::Right;
    grabber->velocityTracker = tracker;
    hand->AddComponent<LineRenderer>();
    // The model is not the grabber's hand graphics: held objects then leave it where it is, and the
    // hand keeps chasing its target by velocity, pulling what it holds through the joints.
    GameObject* model = GameObject::Create("Right Hand Model", &hand->transform());

    // A ray along the hand that offers whatever grabbable it points at.
    GameObject* pointer = GameObject::Create("Right Pointer", &hand->transform());
    auto* remote = pointer->AddComponent<Tarn::RemoteGrabber>();
    remote->PhysicsCheckType = Tarn::PhysicsCheckKind::Raycast;
    remote->RemoteGrabLayers = ~(1 << 2);  // not the player's own colliders
    remote->ParentGrabber = hand->GetComponent<Tarn::GrabbablesInTrigger>();

    auto* physics = hand->AddComponent<Tarn::HandPhysics>();
    physics->ThisGrabber = grabber;
    physics->DisableGrabber = plain->gameObject().GetComponent<Tarn::Grabber>();
    physics->ThisRemoteGrabber = remote;
    physics->HandModel = &model->transform();
    return grabber;
}

// A holster that takes only cubes, with a Grabbable of its own through which a hand takes the item out.
Tarn::SnapZone* AddZone(const char* name, Transform* parent, const Vector3& localPosition) {
    GameObject* z = GameObject::Create(name, parent);
    z->transform().SetLocalPosition(localPosition);
    auto* sphere = z->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.12f;
    z->AddComponent<Tarn::GrabbablesInTrigger>();
    auto* zone = z->AddComponent<Tarn::SnapZone>();
    zone->OnlyAllowNames = {"Cube"};
    auto* own = z->AddComponent<Grabbable>();
    own->GrabPhysics = Tarn::GrabPhysicsMode::None;
    // The grab of the zone resumes after the item went to the hand: it must not take the hand model.
    own->ParentHandModel = false;
    z->AddComponent<GrabRoomZoneHandle>()->Zone = zone;
    return zone;
}

void BuildRoom() {
    Block("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(30.0f, 1.0f, 30.0f));
    GameObject* table =
        Block("Table", Vector3(0.0f, kTableTop / 2.0f, 0.75f), Vector3(1.2f, kTableTop, 0.6f));

    const float y = kTableTop + 0.05f;
    Prop("HoldDown Cube", Vector3(-0.4f, y, 0.6f), false)->Grabtype = Tarn::HoldType::HoldDown;
    Prop("Toggle Cube", Vector3(-0.15f, y, 0.6f), false)->Grabtype = Tarn::HoldType::Toggle;
    Grabbable* trigger = Prop("Trigger Cube", Vector3(0.1f, y, 0.6f), false);
    trigger->Grabtype = Tarn::HoldType::HoldDown;
    trigger->GrabButton = Tarn::GrabButtonKind::Trigger;
    Prop("Inherit Ball", Vector3(0.35f, y, 0.6f), true);
    AddModeObjects();
    AddRemoteBalls();

    Tarn::PlayerRigOptions options;
    options.grabbers = true;
    options.desktopEmulator = true;
    GameObject* player = Tarn::BuildPlayerRig(options);
    Tarn::Grabber* physical = AddPhysicalHand(*player);
    Tarn::SnapZone* belt = AddZone("Belt", &player->transform(), Vector3(0.25f, -0.2f, 0.0f));
    Block("Shelf Board", Vector3(0.9f, 0.45f, 0.3f), Vector3(0.3f, 0.9f, 0.3f));
    Tarn::SnapZone* shelf = AddZone("Shelf", nullptr, Vector3(0.9f, 1.0f, 0.3f));

    auto* logger = GameObject::Create("Grab Room Logger")->AddComponent<GrabRoomLogger>();
    // The physical hand leaves the rig once it starts; it is listed now.
    for (Tarn::Grabber* hand : player->GetComponentsInChildren<Tarn::Grabber>(true))
        logger->Hands.emplace_back(hand);
    logger->Zones = {belt, shelf};
    logger->Table = table->GetComponent<BoxCollider>();
    if (physical) {
        logger->PushedHand = physical->GetComponent<BoxCollider>();
        logger->PushedController = physical->transform().Parent();
    }
}

}  // namespace

void BuildGrabRoom(Scene&) {
    Tarn::BuildRoomBasics();
    BuildRoom();
}

TARN_REGISTER_SCENE("GrabRoom", 110, BuildGrabRoom);
