#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/xr/XRTypes.h"

namespace engine {

// Handle to one XR input subsystem of the current world; an unknown one reads as not running.
class XRInputSubsystem {
public:
    XRInputSubsystem() = default;
    explicit XRInputSubsystem(uint64_t id) : id_(id) {}

    bool IsValid() const;
    bool Running() const;
    void Start() const;
    void Stop() const;
    TrackingOriginModeFlags GetSupportedTrackingOriginModes() const;
    // Takes exactly one supported mode while running; anything else, or a runtime that refuses,
    // returns false and keeps the current mode.
    bool TrySetTrackingOriginMode(TrackingOriginModeFlags mode) const;
    TrackingOriginModeFlags GetTrackingOriginMode() const;
    uint64_t Id() const { return id_; }
    bool operator==(const XRInputSubsystem& o) const { return id_ == o.id_; }

private:
    uint64_t id_ = 0;
};

class XRDisplaySubsystem {
public:
    XRDisplaySubsystem() = default;
    explicit XRDisplaySubsystem(uint64_t id) : id_(id) {}

    bool IsValid() const;
    bool Running() const;
    // A running display pushes its refresh rate into Time::DisplayRefreshRate.
    void Start() const;
    void Stop() const;
    bool TryGetDisplayRefreshRate(float& hz) const;
    uint64_t Id() const { return id_; }
    bool operator==(const XRDisplaySubsystem& o) const { return id_ == o.id_; }

private:
    uint64_t id_ = 0;
};

struct XRDisplaySubsystemDescriptor {
    std::string id;
};

class SubsystemManager {
public:
    static void GetInputSubsystems(std::vector<XRInputSubsystem>& out);
    static void GetDisplaySubsystems(std::vector<XRDisplaySubsystem>& out);
    static void GetDisplaySubsystemDescriptors(std::vector<XRDisplaySubsystemDescriptor>& out);
};

}  // namespace engine
