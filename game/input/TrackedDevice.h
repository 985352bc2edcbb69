#pragma once

#include <cstdint>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/xr/InputDevice.h"

namespace Tarn {

class InputBridge;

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
    // The pose as last read, and the state of the devices it was read from.
    struct Reading {
        uint64_t version = 0;
        engine::Vector3 position{0.0f};
        engine::Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Read(const InputBridge& bridge);

    engine::InputDevice device_;
    engine::Fresh<Reading> reading_;
};

}  // namespace Tarn
