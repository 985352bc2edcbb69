// The controls room: a push button, a lever, a joystick and a snapping dial on a table, a door with a
// handle and a bolt, and a drawer whose slider feeds its sounds.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SpringJoint.h"
#include "engine/xr/SimulatedXR.h"
#include "game/grab/Grabbable.h"
#include "game/input/InputBridge.h"
#include "game/props/Button.h"
#include "game/props/DoorHelper.h"
#include "game/props/DrawerSound.h"
#include "game/props/HingeHelper.h"
#include "game/props/JoystickControl.h"
#include "game/props/Lever.h"
#include "game/props/Slider.h"
#include "game/util/VRUtils.h"
#include "scenes/controls/ControlsRoomLogger.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "scenes/rig/RoomBasics.h"

using namespace engine;

namespace {

constexpr float kTableTop = 0.8f;

std::shared_ptr<AudioClip> Sound(const std::string& name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(44100 * seconds), 1, 44100);
}

GameObject* Block(const char* name, const Vector3& center, const Vector3& size, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    g->isStatic = true;
    return g;
}

Rigidbody* Body(GameObject& g, float mass) {
    auto* body = g.AddComponent<Rigidbody>();
    body->mass = mass;
    body->useGravity = false;
    return body;
}

// A cap that travels 3 cm on its base; its spring is anchored above the released end, so it always pulls
// the cap up and the button's own limit stops it there.
void AddButton(ControlsRoomLogger& logger) {
    GameObject* base =
        Block("Button Base", Vector3(-0.3f, kTableTop + 0.01f, 0.5f), Vector3(0.12f, 0.02f, 0.12f));
    GameObject* cap = GameObject::Create("Button Cap", &base->transform());
    cap->transform().SetLocalPosition(Vector3(0.0f, 0.05f, 0.0f));
    Rigidbody* body = Body(*cap, 1.0f);
    body->drag = 5.0f;
    body->constraints = RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                        RigidbodyConstraints::FreezeRotation;
    cap->AddComponent<BoxCollider>()->size = Vector3(0.08f, 0.02f, 0.08f);
    // Tall enough that a hand above the released cap stays inside all the way down.
    auto* trigger = cap->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = Vector3(0.08f, 0.14f, 0.08f);
    trigger->center = Vector3(0.0f, 0.06f, 0.0f);
    auto* spring = cap->AddComponent<SpringJoint>();
    spring->autoConfigureConnectedAnchor = false;
    spring->connectedAnchor = base->transform().Position() + Vector3(0.0f, 0.08f, 0.0f);
    spring->damper = 5.0f;
    spring->tolerance = 0.0f;
    cap->AddComponent<AudioSource>();
    auto* button = cap->AddComponent<Tarn::Button>();
    button->MinLocalY = 0.02f;
    button->MaxLocalY = 0.05f;
    button->ClickTolerance = 0.004f;
    button->ButtonClick = Sound("Button Click", 0.1f);
    button->ButtonClickUp = Sound("Button Click Up", 0.1f);
    button->onButtonDown.AddPersistentListener(&logger, &ControlsRoomLogger::ButtonDown);
    button->onButtonUp.AddPersistentListener(&logger, &ControlsRoomLogger::ButtonUp);
}

// A handle that points at the player from its pivot; its base is turned over, so raising the handle
// turns it the positive way and pulls the lever up.
void AddLever(ControlsRoomLogger& logger) {
    GameObject* base = GameObject::Create("Lever Base");
    base->transform().SetPositionAndRotation(Vector3(0.3f, kTableTop + 0.1f, 0.75f),
                                             Quat::AngleAxis(180.0f, Vector3(1.0f, 0.0f, 0.0f)));
    GameObject* g = GameObject::Create("Lever", &base->transform());
    Body(*g, 1.0f)->angularDrag = 2.0f;
    auto* handle = g->AddComponent<BoxCollider>();
    handle->size = Vector3(0.03f, 0.03f, 0.25f);
    handle->center = Vector3(0.0f, 0.0f, 0.125f);
    auto* hinge = g->AddComponent<HingeJoint>();
    hinge->axis = Vector3(1.0f, 0.0f, 0.0f);
    hinge->useLimits = true;
    hinge->limits.min = -45.0f;
    hinge->limits.max = 45.0f;
    g->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
    auto* lever = g->AddComponent<Tarn::Lever>();
    lever->SwitchOnSound = Sound("Lever On", 0.2f);
    lever->SwitchOffSound = Sound("Lever Off", 0.2f);
    lever->onLeverUp.AddPersistentListener(&logger, &ControlsRoomLogger::LeverUp);
    lever->onLeverDown.AddPersistentListener(&logger, &ControlsRoomLogger::LeverDown);
}

// A stick standing up from its pivot, back to centre when let go.
void AddJoystick() {
    GameObject* pivot = GameObject::Create("Joystick Pivot");
    pivot->transform().SetPositionAndRotation(Vector3(0.55f, kTableTop, 0.6f),
                                              Quat::AngleAxis(-90.0f, Vector3(1.0f, 0.0f, 0.0f)));
    GameObject* g = GameObject::Create("Joystick", &pivot->transform());
    Body(*g, 0.5f);
    auto* stick = g->AddComponent<BoxCollider>();
    stick->size = Vector3(0.03f, 0.03f, 0.15f);
    stick->center = Vector3(0.0f, 0.0f, 0.075f);
    g->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
    g->AddComponent<Tarn::JoystickControl>()->KinematicWhileInactive = true;
}

// A dial that clicks every 15 degrees.
void AddDial() {
    GameObject* g = GameObject::Create("Dial");
    g->transform().SetPosition(Vector3(0.0f, kTableTop + 0.02f, 0.7f));
    Body(*g, 0.3f)->angularDrag = 5.0f;
    g->AddComponent<BoxCollider>()->size = Vector3(0.08f, 0.03f, 0.08f);
    auto* hinge = g->AddComponent<HingeJoint>();
    hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
    auto* grabbable = g->AddComponent<Tarn::Grabbable>();
    grabbable->GrabPhysics = Tarn::GrabPhysicsMode::PhysicsJoint;
    auto* dial = g->AddComponent<Tarn::HingeHelper>();
    dial->SnapToDegrees = true;
    dial->SnapDegrees = 15.0f;
    dial->SnapSound = Sound("Dial Click", 0.05f);
}

// A door shut at 180 degrees on its hinge, held by its bolt until the handle is turned 10 degrees.
void AddDoor() {
    GameObject* frame = Block("Door Frame", Vector3(-1.5f, 1.0f, 1.0f), Vector3(0.1f, 2.0f, 0.1f));
    GameObject* door = GameObject::Create("Door");
    door->transform().SetPositionAndRotation(frame->transform().Position() + Vector3(0.45f, 0.0f, 0.0f),
                                             Quat::AngleAxis(180.0f, Vector3(0.0f, 1.0f, 0.0f)));
    Body(*door, 10.0f)->angularDrag = 1.0f;
    door->AddComponent<BoxCollider>()->size = Vector3(0.8f, 1.9f, 0.04f);
    auto* hinge = door->AddComponent<HingeJoint>();
    hinge->axis = Vector3(0.0f, 1.0f, 0.0f);
    hinge->anchor = Vector3(0.4f, 0.0f, 0.0f);
    hinge->useLimits = true;
    hinge->limits.min = -100.0f;
    hinge->limits.max = 0.0f;
    GameObject* handle = GameObject::Create("Door Handle", &door->transform());
    handle->transform().SetLocalPosition(Vector3(-0.3f, 0.0f, 0.05f));
    handle->transform().SetLocalRotation(Quat::AngleAxis(270.0f, Vector3(0.0f, 1.0f, 0.0f)));
    GameObject* bolt = GameObject::Create("Door Bolt", &door->transform());
    bolt->transform().SetLocalPosition(Vector3(-0.38f, 0.0f, 0.0f));
    auto* helper = door->AddComponent<Tarn::DoorHelper>();
    helper->DoorOpenSound = Sound("Door Open", 0.5f);
    helper->DoorCloseSound = Sound("Door Close", 0.5f);
    helper->RequireHandleTurnToOpen = true;
    helper->HandleFollower = &handle->transform();
    helper->DoorLockTransform = &bolt->transform();
}

// A drawer that slides 15 cm either way of the cabinet's origin along its local X, which points away from
// the player; shut is the far end, so the slider reads 100 there and the drawer sounds play as it is
// pulled out and pushed back.
void AddDrawer() {
    GameObject* cabinet = GameObject::Create("Cabinet");
    cabinet->transform().SetPositionAndRotation(Vector3(1.0f, 0.4f, 0.9f),
                                                Quat::AngleAxis(-90.0f, Vector3(0.0f, 1.0f, 0.0f)));
    GameObject* drawer = GameObject::Create("Drawer", &cabinet->transform());
    drawer->transform().SetLocalPosition(Vector3(0.15f, 0.0f, 0.0f));
    Body(*drawer, 2.0f)->drag = 4.0f;
    drawer->AddComponent<BoxCollider>()->size = Vector3(0.4f, 0.15f, 0.4f);
    auto* joint = drawer->AddComponent<ConfigurableJoint>();
    joint->autoConfigureConnectedAnchor = false;
    joint->connectedAnchor = cabinet->transform().Position();
    joint->xMotion = ConfigurableJointMotion::Limited;
    joint->yMotion = joint->zMotion = ConfigurableJointMotion::Locked;
    joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJointMotion::Locked;
    joint->linearLimit.limit = 0.15f;
    drawer->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::PhysicsJoint;
    auto* sounds = drawer->AddComponent<Tarn::DrawerSound>();
    sounds->DrawerOpenSound = Sound("Drawer Open", 0.4f);
    sounds->DrawerCloseSound = Sound("Drawer Close", 0.4f);
    drawer->AddComponent<Tarn::Slider>()->onSliderChange.AddPersistentListener(
        sounds, &Tarn::DrawerSound::OnDrawerUpdate);
}

void BuildRoom() {
    Block("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(30.0f, 1.0f, 30.0f));
    Block("Table", Vector3(0.0f, kTableTop / 2.0f, 0.7f), Vector3(1.4f, kTableTop, 0.5f));
    auto* logger = GameObject::Create("Controls Logger")->AddComponent<ControlsRoomLogger>();
    AddButton(*logger);
    AddLever(*logger);
    AddJoystick();
    AddDial();
    AddDoor();
    AddDrawer();

    Tarn::PlayerRigOptions options;
    options.grabbers = true;
    options.desktopEmulator = true;
    Tarn::BuildPlayerRig(options);
}

}  // namespace

void BuildControlsRoom(Scene&) {
    Tarn::BuildRoomBasics();
    BuildRoom();
}

TARN_REGISTER_SCENE("ControlsRoom", 130, BuildControlsRoom);
