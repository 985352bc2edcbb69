/*
 * Keeps a device handle obtained through the input bridge and, while that handle is valid, copies
 * the device's pose to the transform. The frame update, the physics step and the before-render
 * callback all end in UpdateDevice. Only the frame update looks a device up, so the other two do
 * nothing until it has found one.
 */
#include "game/input/TrackedDevice.h"

#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(TrackedDevice);

void TrackedDevice::OnEnable() {
    Application::OnBeforeRender().Add(this, &TrackedDevice::BeforeRenderUpdate);
}

void TrackedDevice::OnDisable() {
    // With no current world the event is left alone and nothing is unsubscribed.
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
    // A valid handle is kept, so the bridge is asked again only after the device is lost or before
    // it is first found.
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

void TrackedDevice::Read(const InputBridge& bridge) {
    Reading& r = reading_.value;
    switch (Device) {
        case TrackedDeviceKind::HMD:
            r.position = bridge.GetHMDLocalPosition();
            r.rotation = bridge.GetHMDLocalRotation();
            break;
        case TrackedDeviceKind::LeftController:
            r.position = bridge.GetControllerLocalPosition(ControllerHand::Left);
            r.rotation = bridge.GetControllerLocalRotation(ControllerHand::Left);
            break;
        case TrackedDeviceKind::RightController:
            r.position = bridge.GetControllerLocalPosition(ControllerHand::Right);
            r.rotation = bridge.GetControllerLocalRotation(ControllerHand::Right);
            break;
    }
}

void TrackedDevice::UpdateDevice() {
    if (!device_.IsValid()) return;
    const InputBridge* bridge = InputBridge::Instance();
    // Written up to three times a frame, read again only when a device has reported since.
    const uint64_t version = InputDevices::Version();
    // The version covers all devices, not just this one. If Update read at version 7 and the
    // physics step still sees 7, the stored pose is reused; at 8 it is read again.
    if (reading_->version != version) {
        Read(*bridge);
        reading_->version = version;
    }
    // A device that has not moved leaves its transform alone, so nothing under it looks moved.
    transform().SetLocalPositionIfChanged(reading_->position);
    transform().SetLocalRotationIfChanged(reading_->rotation);
}

}  // namespace Tarn
