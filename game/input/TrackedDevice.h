#pragma once

#include <cstdint>

#include "engine/core/World.h"
#include "engine/xr/InputDevice.h"

namespace Tarn {

enum class TrackedDeviceKind : int32_t { HMD = 0, LeftController = 1, RightController = 2 };

// Makes its object follow one tracked device in local space, so the parent stands for the tracking
// space. The pose is written in the frame, in every physics step and once more just before rendering.
class TrackedDevice : public engine::Behaviour {
public:
    TrackedDevice() = default;
    // A copy looks its device up afresh.
    TrackedDevice(const TrackedDevice& other) : Behaviour(other), Device(other.Device) {}

    TrackedDeviceKind Device = TrackedDeviceKind::HMD;

    virtual void BeforeRenderUpdate();
    void OnDisable() override;
    virtual void UpdateDevice();
    void FixedUpdate() override;
    virtual void RefreshDeviceStatus();
    void OnEnable() override;
    void Update() override;

private:
    engine::InputDevice device_;
};

}  // namespace Tarn
