#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/SimulatedXR.h"
#include "game/combat/VRHandInteraction.h"
#include "game/enemies/VREnemyAI.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/input/TrackedDevice.h"
#include "game/util/VRUtils.h"
#include "scenes/sandbox/SandboxBarrels.h"
#include "scenes/sandbox/SandboxBow.h"
#include "scenes/sandbox/SandboxDirector.h"
#include "scenes/sandbox/SandboxMagic.h"
#include "scenes/sandbox/SandboxPlayerLogger.h"
#include "scenes/sandbox/SandboxRange.h"
#include "scenes/sandbox/SandboxTriggerLogger.h"

using namespace engine;

namespace {

constexpr int kIgnoreRaycast = 2;  // the finisher ray must pass the punching hand

// A punching hand under a controller: its trigger, a kinematic body that reports the swing's speed,
// the grabber of that side and the punch.
void BuildPunchingHand(Transform& controller, Tarn::ControllerHand side) {
    GameObject* hand =
        GameObject::Create(side == Tarn::ControllerHand::Left ? "Left Hand" : "Right Hand", &controller);
    hand->tag = "Hand";
    hand->layer = kIgnoreRaycast;
    auto* body = hand->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    auto* trigger = hand->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.06f;
    hand->AddComponent<Tarn::GrabbablesInTrigger>();
    auto* grabber = hand->AddComponent<Tarn::Grabber>();
    grabber->HandSide = side;
    hand->AddComponent<VRHandInteraction>()->handGrabber = grabber;
}

// A standing bag at the right hand's reach, clear of the teleport arc ahead.
void BuildPunchingTarget() {
    GameObject* target = GameObject::Create("Punching Target");
    target->tag = "Enemy";
    target->transform().SetPosition(Vector3(0.6f, 1.1f, 0.6f));
    target->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.8f, 0.3f);
    auto* ai = target->AddComponent<VREnemyAI>();
    ai->health = 1000.0f;
    ai->attacksAlways = true;  // no wave spawner here: it fights from the start, so punches count
}

void BuildRig() {
    // A simulated headset and controllers, unless a runtime already brought its own.
    if (!InputDevices::GetDeviceAtXRNode(XRNode::Head).IsValid())
        SimulatedXR::CreateRig(DeviceFamily::OculusQuest);

    GameObject::Create("InputBridge")->AddComponent<Tarn::InputBridge>();

    GameObject* rig = GameObject::Create("XR Rig");
    const struct {
        const char* name;
        Tarn::TrackedDeviceKind kind;
    } tracked[] = {
        {"Head", Tarn::TrackedDeviceKind::HMD},
        {"LeftController", Tarn::TrackedDeviceKind::LeftController},
        {"RightController", Tarn::TrackedDeviceKind::RightController},
    };
    for (const auto& t : tracked) {
        GameObject* device = GameObject::Create(t.name, &rig->transform());
        device->AddComponent<Tarn::TrackedDevice>()->Device = t.kind;
        if (t.kind == Tarn::TrackedDeviceKind::LeftController)
            BuildPunchingHand(device->transform(), Tarn::ControllerHand::Left);
        if (t.kind == Tarn::TrackedDeviceKind::RightController)
            BuildPunchingHand(device->transform(), Tarn::ControllerHand::Right);
    }

    GameObject* panel = GameObject::Create("Debug Panel", &rig->transform());
    panel->transform().SetLocalPosition(Vector3(0, 1.5f, 1));
    auto* utils = GameObject::Create("VRUtils")->AddComponent<Tarn::VRUtils>();
    utils->DebugTextHolder = &panel->transform();
    utils->DebugFont = "DejaVuSans";

    GameObject::Create("Trigger Logger")->AddComponent<SandboxTriggerLogger>();
}

void BuildSandbox(Scene&) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetLocalScale(Vector3(10, 0.1f, 10));

    GameObject* spinner = GameObject::Create("Spinner");
    spinner->transform().SetPosition(Vector3(0, 1, 2));
    spinner->AddComponent<SandboxSpinner>();

    GameObject* director = GameObject::Create("Director");
    auto* d = director->AddComponent<SandboxDirector>();
    d->Spinner = &spinner->transform();

    BuildPunchingTarget();
    BuildRig();
    BuildSandboxPlayer();
    BuildSandboxRange();
    BuildSandboxBarrels();
    BuildSandboxMagic();
    BuildSandboxBow();
}

}  // namespace

// Until the game's own scenes exist, the build starts here.
TARN_REGISTER_SCENE("Sandbox", 100, BuildSandbox);
