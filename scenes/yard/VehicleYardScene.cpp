/*
 * Builds and registers a scene in which the player drives a car by a steering wheel or a stick,
 * with a whiteboard and marker at the side. The controls do not ride in the car: they stand by the
 * player and reach it through events, the wheel directly and the stick through a relay. BuildYard
 * creates the controls first, because the car needs the wheel's Grabbable, and connects the events
 * once the car exists. The logger comes last and watches that same car.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXR.h"
#include "game/grab/Grabbable.h"
#include "game/input/InputBridge.h"
#include "game/props/JoystickVehicleControl.h"
#include "game/props/Marker.h"
#include "game/props/SteeringWheel.h"
#include "game/props/VehicleController.h"
#include "game/util/VRUtils.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "scenes/rig/RoomBasics.h"
#include "scenes/yard/YardLogger.h"
#include "scenes/yard/YardStickRelay.h"

using namespace engine;
using Tarn::VehicleController;

namespace {

constexpr int kBoardLayer = 8;
constexpr float kWheelRadius = 0.35f;

// The center is a world position even when a parent is given. Size goes to the collider and leaves
// the transform's scale alone, so children would not be stretched.
GameObject* Block(const char* name, const Vector3& center, const Vector3& size, Transform* parent = nullptr) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    // Only a block without a parent is marked static, since one with a parent may have to move
    // with it.
    g->isStatic = parent == nullptr;
    return g;
}

// The wheel stands in front of the player with its axis toward them, so that turning it clockwise as
// they see it steers to the right.
Tarn::SteeringWheel* AddSteeringWheel() {
    Block("Wheel Stand", Vector3(0.0f, 0.425f, 0.5f), Vector3(0.08f, 0.85f, 0.08f));
    GameObject* w = GameObject::Create("Steering Wheel");
    // Half a turn about y points the wheel's z axis at the player.
    w->transform().SetPositionAndRotation(Vector3(0.0f, 1.0f, 0.45f), Quat::Euler(0.0f, 180.0f, 0.0f));
    w->AddComponent<BoxCollider>()->size = Vector3(0.44f, 0.44f, 0.04f);
    auto* grab = w->AddComponent<Tarn::Grabbable>();
    grab->GrabPhysics = Tarn::GrabPhysicsMode::None;
    grab->SecondaryGrabBehavior = Tarn::SecondGrabBehavior::DualGrab;
    grab->ParentHandModel = false;
    // The rim is a separate child so that it can turn while the object with the collider and the
    // Grabbable keeps its pose.
    GameObject* rim = GameObject::Create("Rim", &w->transform());
    auto* wheel = w->AddComponent<Tarn::SteeringWheel>();
    wheel->RotatorObject = &rim->transform();
    wheel->ReturnToCenter = true;
    wheel->ReturnToCenterSpeed = 90.0f;
    return wheel;
}

// The stick stands to the player's right: a base that turns the hinges' z axis up, the x hinge tilting
// away and back, the y hinge to the sides, the knob on top.
Tarn::JoystickVehicleControl* AddStick() {
    Block("Stick Stand", Vector3(0.55f, 0.4f, 0.4f), Vector3(0.1f, 0.8f, 0.1f));
    GameObject* base = GameObject::Create("Vehicle Stick");
    base->transform().SetPositionAndRotation(Vector3(0.55f, 0.82f, 0.4f), Quat::Euler(-90.0f, 0.0f, 0.0f));
    // The hinges are nested, y under x, so the knob at the end carries both tilts, while each
    // hinge needs to turn about only one axis.
    GameObject* hingeX = GameObject::Create("Hinge X", &base->transform());
    GameObject* hingeY = GameObject::Create("Hinge Y", &hingeX->transform());
    GameObject* knob = GameObject::Create("Knob", &hingeY->transform());
    knob->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.15f));
    // Being kinematic keeps gravity and collisions from moving the knob off its hinge.
    knob->AddComponent<Rigidbody>()->isKinematic = true;
    knob->AddComponent<SphereCollider>()->radius = 0.03f;
    auto* grab = knob->AddComponent<Tarn::Grabbable>();
    grab->GrabPhysics = Tarn::GrabPhysicsMode::None;
    grab->ParentHandModel = false;
    auto* stick = base->AddComponent<Tarn::JoystickVehicleControl>();
    stick->JoystickGrabbable = grab;
    stick->HingeXTransform = &hingeX->transform();
    stick->HingeYTransform = &hingeY->transform();
    return stick;
}

Text* AddSpeedLabel(Transform& car) {
    GameObject* go = GameObject::Create("Speed Label", &car);
    go->layer = 5;  // "UI"
    go->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    // The canvas is laid out in large units and shrunk: 400 by 150 at 0.001 becomes 0.4 by 0.15 m,
    // and the font size of 100 becomes about 0.1 m.
    go->transform().SetLocalScale(Vector3(0.001f));
    go->AddComponent<Canvas>();
    RectTransform::Ensure(*go).sizeDelta = Vector2(400.0f, 150.0f);
    GameObject* t = GameObject::Create("Text", &go->transform());
    RectTransform::Ensure(*t).sizeDelta = Vector2(400.0f, 150.0f);
    auto* text = t->AddComponent<Text>();
    text->fontSize = 100;
    text->alignment = TextAnchor::MiddleCenter;
    return text;
}

VehicleController* AddCar(Tarn::Grabbable& steering) {
    GameObject* car = GameObject::Create("Car");
    // The ground's top is at y 0. With the wheels 0.2 below the car's origin and a radius of 0.35,
    // their lower edge starts at 0.25, so the car begins above the ground and not sunk into it.
    car->transform().SetPosition(Vector3(0.0f, 0.8f, 6.0f));
    car->AddComponent<Rigidbody>()->mass = 1000.0f;
    car->AddComponent<BoxCollider>()->size = Vector3(1.8f, 0.5f, 4.0f);
    auto* vehicle = car->AddComponent<VehicleController>();
    const struct {
        const char* name;
        Vector3 at;
        bool front;
    } wheels[] = {
        {"Front Left", Vector3(-0.9f, -0.2f, 1.4f), true},
        {"Front Right", Vector3(0.9f, -0.2f, 1.4f), true},
        {"Rear Left", Vector3(-0.9f, -0.2f, -1.4f), false},
        {"Rear Right", Vector3(0.9f, -0.2f, -1.4f), false},
    };
    // Each wheel gets two sibling objects at the same place, one for physics and one for looks, so
    // the visual can be posed without disturbing the collider.
    for (const auto& w : wheels) {
        GameObject* collider = GameObject::Create(std::string(w.name) + " Wheel", &car->transform());
        collider->transform().SetLocalPosition(w.at);
        auto* wheel = collider->AddComponent<WheelCollider>();
        wheel->radius = kWheelRadius;
        GameObject* visual = GameObject::Create(std::string(w.name) + " Visual", &car->transform());
        visual->transform().SetLocalPosition(w.at);
        Tarn::WheelObject entry;
        entry.Wheel = wheel;
        entry.WheelVisual = &visual->transform();
        // Only the front pair steers, while the next line gives torque to all four.
        entry.ApplySteering = w.front;
        entry.ApplyTorque = true;
        vehicle->Wheels.push_back(entry);
    }
    vehicle->SteeringGrabbable = &steering;
    vehicle->SpeedLabel = AddSpeedLabel(car->transform());
    auto* audio = car->AddComponent<AudioSource>();
    audio->spatialBlend = 1.0f;
    vehicle->EngineAudio = audio;
    // The second argument counts samples at 44100 a second: 22050 is half a second for the crank,
    // 44100 a full second for the idle and 11025 a quarter for the bump.
    vehicle->CrankSound = AudioClip::Create("EngineCrank", 22050, 1, 44100);
    vehicle->IdleSound = AudioClip::Create("EngineIdle", 44100, 1, 44100);
    vehicle->CollisionSound = AudioClip::Create("CarBump", 11025, 1, 44100);
    return vehicle;
}

// A whiteboard to the player's left and a red marker on a shelf in front of it, tip toward the board.
void AddMarkerAndBoard() {
    // The board is the one object here put on this layer, which is what the marker's mask picks
    // out.
    Block("Whiteboard", Vector3(-1.3f, 1.2f, 0.6f), Vector3(0.05f, 1.0f, 1.5f))->layer = kBoardLayer;
    Block("Shelf", Vector3(-1.1f, 0.4f, 0.6f), Vector3(0.3f, 0.8f, 0.5f));
    GameObject* pen = GameObject::Create("Marker");
    // Turned -90 degrees about y, the pen points along -x. Its tip lies at x -1.165, about 11 cm
    // short of the board's face at -1.275. At y 0.82 the pen starts 1 cm above the shelf's top and
    // drops onto it.
    pen->transform().SetPositionAndRotation(Vector3(-1.1f, 0.82f, 0.6f), Quat::Euler(0.0f, -90.0f, 0.0f));
    auto* body = pen->AddComponent<Rigidbody>();
    body->mass = 0.05f;
    pen->AddComponent<BoxCollider>()->size = Vector3(0.02f, 0.02f, 0.13f);
    pen->AddComponent<Tarn::Grabbable>()->GrabMechanic = Tarn::GrabMechanicKind::Precise;
    GameObject* tip = GameObject::Create("Tip", &pen->transform());
    // The probe runs along the tip's up axis: out of the pen's front end.
    tip->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.065f));
    tip->transform().SetLocalRotation(Quat::Euler(90.0f, 0.0f, 0.0f));
    auto* marker = pen->AddComponent<Tarn::Marker>();
    marker->RaycastStart = &tip->transform();
    // A layer mask has one bit per layer, so layer 8 becomes 1 << 8, or 256; the bare number 8
    // would select layer 3 instead.
    marker->DrawingLayers = 1 << kBoardLayer;
}

void BuildYard() {
    Block("Ground", Vector3(0.0f, -0.5f, 0.0f), Vector3(400.0f, 1.0f, 400.0f));
    Tarn::PlayerRigOptions options;
    options.grabbers = true;
    options.desktopEmulator = true;
    Tarn::BuildPlayerRig(options);

    // The wheel steers through its value; the stick's vector reaches the car only while it is held.
    Tarn::SteeringWheel* wheel = AddSteeringWheel();
    Tarn::JoystickVehicleControl* stick = AddStick();
    // The car takes the Grabbable from the wheel, so the wheel must be built first.
    VehicleController* car = AddCar(*wheel->GetComponent<Tarn::Grabbable>());
    // The cast names the overload of SetSteeringAngle that takes a float, since the bare name
    // would not tell the compiler which one to bind.
    wheel->onValueChange.AddPersistentListener(
        car, static_cast<void (VehicleController::*)(float)>(&VehicleController::SetSteeringAngle));
    auto* relay = GameObject::Create("Stick Relay")->AddComponent<YardStickRelay>();
    // The relay gets the knob's Grabbable, the part that a hand actually holds, and not the stick
    // component on the base. Both fields are set before the event is connected, so the relay is
    // complete when a vector arrives.
    relay->Stick = stick->JoystickGrabbable;
    relay->Car = car;
    stick->onJoystickVectorChange.AddPersistentListener(relay, &YardStickRelay::OnStick);
    AddMarkerAndBoard();

    GameObject::Create("Yard Logger")->AddComponent<YardLogger>()->Car = car;
}

void BuildVehicleYard(Scene&) {
    // The room basics go in before the yard, so the rig and props are added to a scene that
    // already has them.
    Tarn::BuildRoomBasics();
    BuildYard();
}

}  // namespace

// Registration at file scope is what makes the scene known; nothing else in this file calls the
// builder.
TARN_REGISTER_SCENE("VehicleYard", 140, BuildVehicleYard);
