#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/xr/XRTypes.h"

namespace engine {

// A handle to one XR device of the current world. It stays cheap to copy and never dangles: once the
// device disconnects the handle reads as invalid, every feature read fails and haptics do nothing.
class InputDevice {
public:
    InputDevice() = default;
    explicit InputDevice(uint64_t id) : id_(id) {}

    bool IsValid() const;
    std::string Name() const;
    std::string Manufacturer() const;
    InputDeviceCharacteristics Characteristics() const;
    uint64_t Id() const { return id_; }

    // True when the device reports the feature with that type; `out` is untouched otherwise.
    template <class T>
    bool TryGetFeatureValue(InputFeatureUsage<T> usage, T& out) const {
        FeatureValue v;
        if (!TryGetFeature(usage.name, v)) return false;
        const T* typed = std::get_if<T>(&v);
        if (!typed) return false;
        out = *typed;
        return true;
    }
    bool TryGetFeature(std::string_view usageName, FeatureValue& out) const;

    bool TryGetHapticCapabilities(HapticCapabilities& out) const;
    // Refused (false) for an invalid device, a channel it lacks, no impulse support, or a
    // non-finite amplitude or duration; the amplitude is clamped to 0..1.
    bool SendHapticImpulse(uint32_t channel, float amplitude, float duration = 1.0f) const;
    void StopHaptics() const;

    bool operator==(const InputDevice& o) const { return id_ == o.id_; }
    bool operator!=(const InputDevice& o) const { return id_ != o.id_; }

private:
    uint64_t id_ = 0;
};

// Connected devices of the current world, in connection order.
class InputDevices {
public:
    static void GetDevices(std::vector<InputDevice>& out);
    // Devices that have every flag of `characteristics`.
    static void GetDevicesWithCharacteristics(InputDeviceCharacteristics characteristics,
                                              std::vector<InputDevice>& out);
    static void GetDevicesAtXRNode(XRNode node, std::vector<InputDevice>& out);
    // The first device at the node, or an invalid one.
    static InputDevice GetDeviceAtXRNode(XRNode node);
    // Changes whenever a device connects, disconnects, is reconfigured or reports a new feature value.
    static uint64_t Version();
    // The first device with every flag of `characteristics`, or an invalid one.
    static InputDevice GetFirstDeviceWithCharacteristics(InputDeviceCharacteristics characteristics);

    static Event<InputDevice>& DeviceConnected();
    static Event<InputDevice>& DeviceDisconnected();
    static Event<InputDevice>& DeviceConfigChanged();
};

// The loaded runtime.
class XRSettings {
public:
    // Empty when no runtime is loaded.
    static std::string LoadedDeviceName();
};

class XRDevice {
public:
    // The headset is present and the runtime runs it.
    static bool IsActive();
};

// The runtime's loader: shut down as "stop the subsystems, then deinitialise".
class XRManagement {
public:
    static bool IsLoaderActive();
    static void StopSubsystems();
    static void DeinitializeLoader();
};

}  // namespace engine
