#include "game/input/TrackedDevice.h"

#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(TrackedDevice);

void TrackedDevice::OnEnable() {
    Application::OnBeforeRender().Add(this, &TrackedDevice::BeforeRenderUpdate);
}

void TrackedDevice::OnDisable() {
    if (World::HasCurrent()) Application::OnBeforeRender().Remove(this, &TrackedDevice::BeforeRenderUpdate);
}

void TrackedDevice::Update() {
    RefreshDeviceStatus();
    UpdateDevice();
}

void TrackedDevice::FixedUpdate() {
    UpdateDevice();
}

void TrackedDevice::BeforeRenderUpdate() {
    UpdateDevice();
}

void TrackedDevice::RefreshDeviceStatus() {
    if (device_.IsValid()) return;
    InputBridge* bridge = InputBridge::Instance();
    switch (Device) {
        case TrackedDeviceKind::HMD:
            device_ = bridge->GetHMD();
            break;
        case TrackedDeviceKind::LeftController:
            device_ = bridge->GetLeftController();
            break;
        case TrackedDeviceKind::RightController:
            device_ = bridge->GetRightController();
            break;
    }
}

void TrackedDevice::UpdateDevice() {
    if (!device_.IsValid()) return;
    const InputBridge* bridge = InputBridge::Instance();
    Transform& t = transform();
    switch (Device) {
        case TrackedDeviceKind::HMD:
            t.SetLocalPosition(bridge->GetHMDLocalPosition());
            t.SetLocalRotation(bridge->GetHMDLocalRotation());
            break;
        case TrackedDeviceKind::LeftController:
            t.SetLocalPosition(bridge->GetControllerLocalPosition(ControllerHand::Left));
            t.SetLocalRotation(bridge->GetControllerLocalRotation(ControllerHand::Left));
            break;
        case TrackedDeviceKind::RightController:
            t.SetLocalPosition(bridge->GetControllerLocalPosition(ControllerHand::Right));
            t.SetLocalRotation(bridge->GetControllerLocalRotation(ControllerHand::Right));
            break;
    }
}

}  // namespace Tarn
