#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/math/Math.h"

namespace engine {

// What a device is; a device usually has several of these at once (a left controller is
// Left | Controller | HeldInHand | TrackedDevice).
enum class InputDeviceCharacteristics : uint32_t {
    None = 0,
    HeadMounted = 1u << 0,
    Camera = 1u << 1,
    HeldInHand = 1u << 2,
    HandTracking = 1u << 3,
    EyeTracking = 1u << 4,
    TrackedDevice = 1u << 5,
    Controller = 1u << 6,
    TrackingReference = 1u << 7,
    Left = 1u << 8,
    Right = 1u << 9,
    Simulated = 1u << 10,
};

constexpr InputDeviceCharacteristics operator|(InputDeviceCharacteristics a, InputDeviceCharacteristics b) {
    return static_cast<InputDeviceCharacteristics>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr InputDeviceCharacteristics operator&(InputDeviceCharacteristics a, InputDeviceCharacteristics b) {
    return static_cast<InputDeviceCharacteristics>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
// Every flag of `wanted` is set in `have`.
constexpr bool HasAll(InputDeviceCharacteristics have, InputDeviceCharacteristics wanted) {
    return (have & wanted) == wanted;
}

enum class XRNode {
    LeftEye,
    RightEye,
    CenterEye,
    Head,
    LeftHand,
    RightHand,
    GameController,
    TrackingReference,
    HardwareTracker,
};

enum class TrackingOriginModeFlags : uint32_t {
    Unknown = 0,
    Device = 1,
    Floor = 2,
    TrackingReference = 4,
    Unbounded = 8,
};

constexpr TrackingOriginModeFlags operator|(TrackingOriginModeFlags a, TrackingOriginModeFlags b) {
    return static_cast<TrackingOriginModeFlags>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr TrackingOriginModeFlags operator&(TrackingOriginModeFlags a, TrackingOriginModeFlags b) {
    return static_cast<TrackingOriginModeFlags>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool Any(TrackingOriginModeFlags f) {
    return static_cast<uint32_t>(f) != 0;
}
// "Floor", "Device", "Unknown"; a combination reads "Device, Floor".
std::string ToString(TrackingOriginModeFlags mode);

struct HapticCapabilities {
    uint32_t numChannels = 0;
    bool supportsImpulse = false;
    bool supportsBuffer = false;
};

// A feature value as a device stores it.
using FeatureValue = std::variant<bool, float, Vector2, Vector3, Quaternion>;

// A named feature of a device with the type it is read as.
template <class T>
struct InputFeatureUsage {
    const char* name;
};

// The features every runtime agrees on.
namespace CommonUsages {
inline constexpr InputFeatureUsage<bool> isTracked{"IsTracked"};
inline constexpr InputFeatureUsage<bool> primaryButton{"PrimaryButton"};
inline constexpr InputFeatureUsage<bool> primaryTouch{"PrimaryTouch"};
inline constexpr InputFeatureUsage<bool> secondaryButton{"SecondaryButton"};
inline constexpr InputFeatureUsage<bool> secondaryTouch{"SecondaryTouch"};
inline constexpr InputFeatureUsage<bool> gripButton{"GripButton"};
inline constexpr InputFeatureUsage<bool> triggerButton{"TriggerButton"};
inline constexpr InputFeatureUsage<bool> triggerTouch{"TriggerTouch"};
inline constexpr InputFeatureUsage<bool> menuButton{"MenuButton"};
inline constexpr InputFeatureUsage<bool> primary2DAxisClick{"Primary2DAxisClick"};
inline constexpr InputFeatureUsage<bool> primary2DAxisTouch{"Primary2DAxisTouch"};
inline constexpr InputFeatureUsage<bool> secondary2DAxisClick{"Secondary2DAxisClick"};
inline constexpr InputFeatureUsage<bool> secondary2DAxisTouch{"Secondary2DAxisTouch"};
inline constexpr InputFeatureUsage<bool> thumbrest{"Thumbrest"};
inline constexpr InputFeatureUsage<bool> userPresence{"UserPresence"};
inline constexpr InputFeatureUsage<float> trigger{"Trigger"};
inline constexpr InputFeatureUsage<float> grip{"Grip"};
inline constexpr InputFeatureUsage<float> indexTouch{"IndexTouch"};
inline constexpr InputFeatureUsage<float> thumbTouch{"ThumbTouch"};
inline constexpr InputFeatureUsage<float> batteryLevel{"BatteryLevel"};
// A tracked hand's pinch, 0 open to exactly 1 when index and thumb tips touch.
inline constexpr InputFeatureUsage<float> pinchStrength{"PinchStrength"};
inline constexpr InputFeatureUsage<Vector2> primary2DAxis{"Primary2DAxis"};
inline constexpr InputFeatureUsage<Vector2> secondary2DAxis{"Secondary2DAxis"};
inline constexpr InputFeatureUsage<Vector3> devicePosition{"DevicePosition"};
inline constexpr InputFeatureUsage<Vector3> deviceVelocity{"DeviceVelocity"};
inline constexpr InputFeatureUsage<Vector3> deviceAngularVelocity{"DeviceAngularVelocity"};
inline constexpr InputFeatureUsage<Quaternion> deviceRotation{"DeviceRotation"};
// Finger tips of a tracked hand, in tracking space like the device pose.
inline constexpr InputFeatureUsage<Vector3> indexTipPosition{"IndexTipPosition"};
inline constexpr InputFeatureUsage<Vector3> thumbTipPosition{"ThumbTipPosition"};
}  // namespace CommonUsages

}  // namespace engine
