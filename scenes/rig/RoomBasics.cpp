/*
 * Runs once while a room is being built.
 */
#include "scenes/rig/RoomBasics.h"

#include "engine/core/World.h"
#include "engine/xr/SimulatedXR.h"
#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"

using namespace engine;

namespace Tarn {

void BuildRoomBasics() {
    if (!InputDevices::GetDeviceAtXRNode(XRNode::Head).IsValid())
        SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
    GameObject::Create("InputBridge")->AddComponent<InputBridge>();
    GameObject* panel = GameObject::Create("Debug Panel");
    // A world position with no parent, so the panel stays 1.6 m up and 1.5 m along z from the
    // origin wherever the player walks.
    panel->transform().SetPosition(Vector3(0.0f, 1.6f, 1.5f));
    auto* utils = GameObject::Create("VRUtils")->AddComponent<VRUtils>();
    utils->DebugTextHolder = &panel->transform();
    utils->DebugFont = "DejaVuSans";
}

}  // namespace Tarn
