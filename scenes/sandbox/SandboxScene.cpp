#include "engine/core/World.h"
#include "engine/xr/SimulatedXR.h"
#include "game/input/InputBridge.h"
#include "game/input/TrackedDevice.h"
#include "game/util/VRUtils.h"
#include "scenes/sandbox/SandboxDirector.h"
#include "scenes/sandbox/SandboxPlayerLogger.h"
#include "scenes/sandbox/SandboxRange.h"
#include "scenes/sandbox/SandboxTriggerLogger.h"

using namespace engine;

namespace {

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
    for (const auto& t : tracked)
        GameObject::Create(t.name, &rig->transform())->AddComponent<Tarn::TrackedDevice>()->Device = t.kind;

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

    BuildRig();
    BuildSandboxPlayer();
    BuildSandboxRange();
}

}  // namespace

// Until the game's own scenes exist, the build starts here.
TARN_REGISTER_SCENE("Sandbox", 100, BuildSandbox);
