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

namespace {

// A device that has not moved leaves its transform alone, so nothing under it looks moved.
void Place(Transform& t, const Vector3& position, const Quaternion& rotation) {
    if (t.LocalPosition() != position) t.SetLocalPosition(position);
    if (t.LocalRotation() != Quat::Normalize(rotation)) t.SetLocalRotation(rotation);
}

}  // namespace

void TrackedDevice::UpdateDevice() {
    if (!device_.IsValid()) return;
    const InputBridge* bridge = InputBridge::Instance();
    switch (Device) {
        case TrackedDeviceKind::HMD:
            Place(transform(), bridge->GetHMDLocalPosition(), bridge->GetHMDLocalRotation());
            break;
        case TrackedDeviceKind::LeftController:
            Place(transform(), bridge->GetControllerLocalPosition(ControllerHand::Left),
                  bridge->GetControllerLocalRotation(ControllerHand::Left));
            break;
        case TrackedDeviceKind::RightController:
            Place(transform(), bridge->GetControllerLocalPosition(ControllerHand::Right),
                  bridge->GetControllerLocalRotation(ControllerHand::Right));
            break;
    }
}

}  // namespace Tarn
