#pragma once

#include <string>
#include <vector>

#include "engine/xr/XRSystem.h"

namespace engine {

// Headset and controller families as runtimes name them.
enum class DeviceFamily {
    OculusQuest,        // "Oculus Quest" on the Oculus runtime, 72 Hz
    OculusTouchOpenXR,  // Touch controllers through an OpenXR runtime
    HTCVive,            // Vive wands on OpenVR
    ValveIndex,         // "Knuckles" controllers on OpenVR
    Pico,
};

// Everything a rig is made of; start from Preset() and change what a test needs.
struct RigSetup {
    std::string runtimeName;
    float refreshRate = 90;
    TrackingOriginModeFlags supportedOrigins =
        TrackingOriginModeFlags::Device | TrackingOriginModeFlags::Floor;
    bool inputSubsystemRunning = true;
    SimulatedDeviceSetup head, left, right;
};

enum class HandSide { Left, Right };

struct SimulatedRig {
    InputDevice head, left, right;
    XRInputSubsystem input;
    XRDisplaySubsystem display;
};

// The simulated runtime of the current world: tests and recorded input create devices, drive every
// feature and pose frame by frame and read back what the game sent. Devices connect and disconnect
// at once and raise their notifications on the spot; feature values are read live.
class SimulatedXR {
public:
    static RigSetup Preset(DeviceFamily family);
    // Loads the runtime (loader active, device active, runtime name), adds one input and one display
    // subsystem, then connects head, left and right in that order.
    static SimulatedRig CreateRig(DeviceFamily family);
    static SimulatedRig CreateRig(const RigSetup& setup);
    // The features and haptics a family's controllers and headset report, all at rest.
    static SimulatedDeviceSetup ControllerSetup(DeviceFamily family, bool left);
    static SimulatedDeviceSetup HeadSetup(DeviceFamily family);

    static InputDevice AddDevice(const SimulatedDeviceSetup& setup);
    static void Connect(InputDevice device);
    static void Disconnect(InputDevice device);
    static void ChangeConfiguration(InputDevice device);
    // Renames the device and raises configuration changed, as a runtime does once it knows the model.
    static void SetName(InputDevice device, const std::string& name);

    // Adds the feature when the device lacks it; false for an unknown device.
    template <class T>
    static bool SetFeature(InputDevice device, InputFeatureUsage<T> usage, T value) {
        return SetFeature(device, usage.name, FeatureValue(value));
    }
    static bool SetFeature(InputDevice device, std::string_view usageName, const FeatureValue& value);
    static bool RemoveFeature(InputDevice device, const std::string& usageName);
    static void SetPose(InputDevice device, const Vector3& position, const Quaternion& rotation);
    static void SetVelocity(InputDevice device, const Vector3& velocity, const Vector3& angularVelocity);

    static void SetLoadedDeviceName(const std::string& name);
    static void SetDeviceActive(bool active);
    static void SetLoaderActive(bool active);

    static XRInputSubsystem AddInputSubsystem(TrackingOriginModeFlags supported, bool running);
    // A refusing runtime answers every tracking-origin request with false.
    static void RefuseTrackingOrigin(XRInputSubsystem subsystem, bool refuse);
    static const std::vector<OriginRequest>& OriginRequests();

    static XRDisplaySubsystem AddDisplaySubsystem(float refreshRate, bool running);
    // Every display; refused with a warning when negative or not finite.
    static bool SetRefreshRate(float hz);

    // Tracked hands, at most one per side: HandTracking | TrackedDevice | Simulated and the side, with
    // tracking, a pose, a pinch strength and index and thumb tips, all at rest.
    static SimulatedDeviceSetup HandSetup(HandSide side);
    // Connects a tracked hand on that side, or returns the one already there.
    static InputDevice AddHand(HandSide side);
    // Disconnects that side's hand, as when tracking loses it; false when there was none.
    static bool RemoveHand(HandSide side);
    // That side's connected hand, or an invalid device.
    static InputDevice Hand(HandSide side);
    // False when that side has no hand. The pinch is clamped to 0..1 and refused with a warning when
    // not finite, since a NaN would never compare as a full pinch nor as none.
    static bool SetHandPinch(HandSide side, float strength);
    static bool SetHandPose(HandSide side, const Vector3& position, const Quaternion& rotation);
    static bool SetFingerTips(HandSide side, const Vector3& indexTip, const Vector3& thumbTip);

    static void SetBodyTracking(bool active);
    static void SetFootPose(FootSide foot, const Vector3& position, const Quaternion& rotation);
    static void ClearFootPose(FootSide foot);

    static const std::vector<HapticRecord>& Haptics();
    static void ClearHaptics();
    static const std::vector<std::string>& LoaderCalls();

    // Disconnects everything and unloads the runtime.
    static void Reset();

private:
    static XRSystem& System();
};

}  // namespace engine
