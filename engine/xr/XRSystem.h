#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/xr/BodyTracking.h"
#include "engine/xr/InputDevice.h"
#include "engine/xr/XRSubsystems.h"

namespace engine {

struct SimulatedDeviceSetup {
    std::string name;
    std::string manufacturer;
    InputDeviceCharacteristics characteristics = InputDeviceCharacteristics::None;
    std::optional<XRNode> node;  // derived from the characteristics when not given
    std::vector<std::pair<std::string, FeatureValue>> features;
    HapticCapabilities haptics;
};

// One impulse (or stop) as the device received it.
struct HapticRecord {
    InputDevice device;
    std::string deviceName;
    uint32_t channel = 0;
    float amplitude = 0;
    float duration = 0;
    int frame = 0;
    bool stop = false;
};

struct OriginRequest {
    XRInputSubsystem subsystem;
    TrackingOriginModeFlags mode = TrackingOriginModeFlags::Unknown;
    bool accepted = false;
};

// The XR layer of a world: devices, subsystems, runtime state and body tracking. The simulated
// backend writes it; the facades (InputDevices, SubsystemManager, XRSettings, BodyTracking…) read it.
class XRSystem : public Subsystem {
public:
    explicit XRSystem(World& world);
    // The current world's layer, or null outside a world.
    static XRSystem* Find();

    struct Device {
        uint64_t id = 0;
        SimulatedDeviceSetup setup;
        XRNode node = XRNode::GameController;
        // Read by name many times a frame, looked up by a view without a copy. Feature names differ in
        // their length or their ends, so those are all the hash reads.
        struct NameHash {
            using is_transparent = void;
            size_t operator()(std::string_view name) const {
                const size_t n = name.size(), k = std::min<size_t>(n, 8);
                if (n == 0) return 0;
                uint64_t head = 0, tail = 0;
                std::memcpy(&head, name.data(), k);
                std::memcpy(&tail, name.data() + n - k, k);
                return static_cast<size_t>((head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^
                                           n);
            }
        };
        std::unordered_map<std::string, FeatureValue, NameHash, std::equal_to<>> features;
        bool connected = false;
    };
    struct InputSub {
        uint64_t id = 0;
        bool running = false;
        TrackingOriginModeFlags supported = TrackingOriginModeFlags::Unknown;
        TrackingOriginModeFlags current = TrackingOriginModeFlags::Unknown;
        bool refuse = false;
    };
    struct DisplaySub {
        uint64_t id = 0;
        bool running = false;
        float refreshRate = 0;
    };

    // Devices.
    const Device* FindDevice(uint64_t id) const;
    Device* FindDevice(uint64_t id);
    const Device* FindConnected(uint64_t id) const;
    // Fills `out` in place, so a caller's list that keeps its capacity costs no allocation.
    void GetConnected(std::vector<InputDevice>& out) const;
    // The first connected device, in connection order, with every flag of `characteristics` / at `node`.
    InputDevice FirstConnected(InputDeviceCharacteristics characteristics) const;
    InputDevice FirstConnectedAt(XRNode node) const;
    InputDevice AddDevice(const SimulatedDeviceSetup& setup);
    void SetConnected(uint64_t id, bool connected);
    // Counts every change to the devices (connections, configurations, feature values), so a
    // reader can tell that what it read before still holds.
    uint64_t Version() const { return version_; }
    void Changed() { ++version_; }
    void RaiseConfigChanged(uint64_t id);
    bool SendImpulse(uint64_t id, uint32_t channel, float amplitude, float duration);
    void StopHaptics(uint64_t id);

    // Subsystems.
    XRInputSubsystem AddInputSubsystem(TrackingOriginModeFlags supported, bool running);
    XRDisplaySubsystem AddDisplaySubsystem(float refreshRate, bool running);
    InputSub* FindInput(uint64_t id);
    DisplaySub* FindDisplay(uint64_t id);
    const std::vector<InputSub>& InputSubs() const { return inputs_; }
    const std::vector<DisplaySub>& DisplaySubs() const { return displays_; }
    bool TrySetOrigin(uint64_t id, TrackingOriginModeFlags mode);
    void SetDisplayRunning(uint64_t id, bool running);
    bool SetRefreshRate(float hz);  // every display; refused when negative or not finite

    Event<InputDevice> deviceConnected, deviceDisconnected, deviceConfigChanged;
    std::vector<HapticRecord> haptics;
    std::vector<OriginRequest> originRequests;
    std::vector<std::string> loaderCalls;  // "StopSubsystems", "DeinitializeLoader"
    std::string loadedDeviceName;
    bool deviceActive = false;
    bool loaderActive = false;
    bool bodyTracking = false;
    std::optional<TrackerPose> feet[2];

    void StopSubsystems();
    void DeinitializeLoader();
    void Reset();

private:
    void PushRefreshRate(const DisplaySub& d);

    World& world_;
    std::vector<Device> devices_;
    std::vector<InputSub> inputs_;
    std::vector<DisplaySub> displays_;
    uint64_t nextId_ = 0;
    uint64_t version_ = 1;
};

}  // namespace engine
