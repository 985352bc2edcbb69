#pragma once

#include <vector>

#include "engine/xr/XRSubsystems.h"

// Whether an XR display is described, or running, in the current runtime.
class XRDisplayCheck {
public:
    static bool HasDisplaySubsystem();
    static bool IsDisplayRunning();
    // Stores both answers in the flags below.
    static void Refresh();

    static inline bool displayDescribed = false;
    static inline bool displayRunning = false;

private:
    static inline std::vector<engine::XRDisplaySubsystemDescriptor> descriptors;
    static inline std::vector<engine::XRDisplaySubsystem> displays;
};
