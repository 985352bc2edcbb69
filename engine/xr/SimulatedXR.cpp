/*
 * Builds presets of simulated headsets, controllers and hands and drives them through the XRSystem
 * of the current world. A preset starts as a table of names per family, becomes device setups with
 * a list of resting features, and CreateRig() feeds these to XRSystem, which hands back id
 * handles. Later calls look the device up by its id and write into the same record that
 * InputDevice reads, so a new value is visible at once. The class holds no state of its own: what
 * it sets lives in XRSystem until Reset(), and its calls need a current world.
 */
#include "engine/xr/SimulatedXR.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"

namespace engine {

namespace {

using C = InputDeviceCharacteristics;
using Features = std::vector<std::pair<std::string, FeatureValue>>;

template <class T>
void Add(Features& f, InputFeatureUsage<T> usage, T value = T{}) {
    f.emplace_back(usage.name, FeatureValue(value));
}

// Devices built here start as tracked and motionless at the origin. SetPose() and SetVelocity()
// later overwrite these entries but leave isTracked alone, so losing tracking must be simulated by
// setting that feature separately.
void AddPose(Features& f) {
    Add(f, CommonUsages::isTracked, true);
    Add(f, CommonUsages::devicePosition, Vector3(0.0f));
    Add(f, CommonUsages::deviceRotation, Quat::Identity());
    Add(f, CommonUsages::deviceVelocity, Vector3(0.0f));
    Add(f, CommonUsages::deviceAngularVelocity, Vector3(0.0f));
}

// What every family's controller has: a trigger, a grip and one 2D axis with click and touch.
Features BaseControllerFeatures() {
    Features f;
    AddPose(f);
    Add(f, CommonUsages::trigger, 0.0f);
    Add(f, CommonUsages::triggerButton, false);
    Add(f, CommonUsages::grip, 0.0f);
    Add(f, CommonUsages::gripButton, false);
    Add(f, CommonUsages::menuButton, false);
    Add(f, CommonUsages::primary2DAxis, Vector2(0.0f));
    Add(f, CommonUsages::primary2DAxisClick, false);
    Add(f, CommonUsages::primary2DAxisTouch, false);
    return f;
}

// Kept apart from the base set because ControllerSetup() leaves these out for HTCVive, where
// reading them fails instead of returning false as a value.
void AddFaceButtons(Features& f) {
    Add(f, CommonUsages::primaryButton, false);
    Add(f, CommonUsages::primaryTouch, false);
    Add(f, CommonUsages::secondaryButton, false);
    Add(f, CommonUsages::secondaryTouch, false);
}

// indexTouch and thumbTouch are floats while the other two are bools, so they must be read with
// the matching usage type.
void AddFingerTouch(Features& f) {
    Add(f, CommonUsages::triggerTouch, false);
    Add(f, CommonUsages::indexTouch, 0.0f);
    Add(f, CommonUsages::thumbTouch, 0.0f);
    Add(f, CommonUsages::thumbrest, false);
}

// The members are filled by position in NamesOf(), so a new or moved member means changing each
// initialiser there.
struct FamilyNames {
    const char* head;
    const char* headMaker;
    const char* controllerLeft;
    const char* controllerRight;
    const char* controllerMaker;
    const char* runtime;
    float refreshRate;
};

// The strings are what game code sees through InputDevice::Name(), Manufacturer() and
// XRSettings::LoadedDeviceName(), so code that matches on them depends on the exact spelling.
// OculusTouchOpenXR gives both controllers one name, which leaves the Left and Right
// characteristics to tell them apart.
FamilyNames NamesOf(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::OculusQuest:
            return {"Oculus Quest",
                    "Oculus",
                    "Oculus Touch Controller - Left",
                    "Oculus Touch Controller - Right",
                    "Oculus",
                    "Oculus",
                    72};
        case DeviceFamily::OculusTouchOpenXR:
            return {"Head Tracking - OpenXR",
                    "",
                    "Oculus Touch Controller OpenXR",
                    "Oculus Touch Controller OpenXR",
                    "Oculus",
                    "OpenXR Display",
                    90};
        case DeviceFamily::HTCVive:
            return {"Vive MV",
                    "HTC",
                    "OpenVR Controller(Vive. Controller MV) - Left",
                    "OpenVR Controller(Vive. Controller MV) - Right",
                    "HTC",
                    "OpenVR Display",
                    90};
        case DeviceFamily::ValveIndex:
            return {"Index",
                    "Valve",
                    "OpenVR Controller(Knuckles Left) - Left",
                    "OpenVR Controller(Knuckles Right) - Right",
                    "Valve",
                    "OpenVR Display",
                    120};
        case DeviceFamily::Pico:
            return {"PICO Neo3", "Pico", "PICO Controller-Left", "PICO Controller-Right", "Pico",
                    "PicoXR",    90};
    }
    // Reached for a value outside the enumerators: the rig still works, with empty names and 90
    // Hz.
    return {"", "", "", "", "", "", 90};
}

}  // namespace

// HeadMounted makes XRSystem place the device at XRNode::Head unless the setup names a node
// itself.
SimulatedDeviceSetup SimulatedXR::HeadSetup(DeviceFamily family) {
    const FamilyNames n = NamesOf(family);
    SimulatedDeviceSetup s;
    s.name = n.head;
    s.manufacturer = n.headMaker;
    s.characteristics = C::HeadMounted | C::TrackedDevice | C::Simulated;
    AddPose(s.features);
    Add(s.features, CommonUsages::userPresence, true);
    return s;
}

SimulatedDeviceSetup SimulatedXR::ControllerSetup(DeviceFamily family, bool left) {
    const FamilyNames n = NamesOf(family);
    SimulatedDeviceSetup s;
    s.name = left ? n.controllerLeft : n.controllerRight;
    s.manufacturer = n.controllerMaker;
    // The side flag together with HeldInHand decides the node: with left true the device lands on
    // XRNode::LeftHand, otherwise on XRNode::RightHand.
    s.characteristics =
        C::HeldInHand | C::TrackedDevice | C::Controller | C::Simulated | (left ? C::Left : C::Right);
    s.features = BaseControllerFeatures();
    // One haptic channel that takes impulses: SendHapticImpulse() accepts channel 0 and refuses
    // channel 1.
    s.haptics = {1, true, false};
    if (family != DeviceFamily::HTCVive) AddFaceButtons(s.features);
    if (family != DeviceFamily::HTCVive) AddFingerTouch(s.features);
    if (family == DeviceFamily::ValveIndex) {
        // The stick and the trackpad: the second 2D axis is the pad.
        Add(s.features, CommonUsages::secondary2DAxis, Vector2(0.0f));
        Add(s.features, CommonUsages::secondary2DAxisClick, false);
        Add(s.features, CommonUsages::secondary2DAxisTouch, false);
    }
    return s;
}

// Returns a plain value that touches no world, so it can be edited freely before CreateRig() turns
// it into devices.
RigSetup SimulatedXR::Preset(DeviceFamily family) {
    const FamilyNames n = NamesOf(family);
    RigSetup r;
    r.runtimeName = n.runtime;
    r.refreshRate = n.refreshRate;
    r.head = HeadSetup(family);
    r.left = ControllerSetup(family, true);
    r.right = ControllerSetup(family, false);
    return r;
}

SimulatedRig SimulatedXR::CreateRig(DeviceFamily family) {
    return CreateRig(Preset(family));
}

// The runtime state is set before the devices are added, because each AddDevice() raises the
// connected event on the spot and a listener may ask for the loader or the runtime name. Nothing
// is cleared first: a second call adds another set of devices and subsystems beside the old ones
// unless Reset() ran in between.
SimulatedRig SimulatedXR::CreateRig(const RigSetup& setup) {
    XRSystem& xr = System();
    xr.loaderActive = true;
    xr.deviceActive = true;
    xr.loadedDeviceName = setup.runtimeName;
    SimulatedRig rig;
    rig.input = xr.AddInputSubsystem(setup.supportedOrigins, setup.inputSubsystemRunning);
    rig.display = xr.AddDisplaySubsystem(setup.refreshRate, true);
    rig.head = xr.AddDevice(setup.head);
    rig.left = xr.AddDevice(setup.left);
    rig.right = xr.AddDevice(setup.right);
    return rig;
}

// Precondition for the whole class: a current world holding an XRSystem. The handle classes go
// through XRSystem::Find() instead and cope without a world.
XRSystem& SimulatedXR::System() {
    return *World::Current().GetSubsystem<XRSystem>();
}

InputDevice SimulatedXR::AddDevice(const SimulatedDeviceSetup& setup) {
    return System().AddDevice(setup);
}
// Reuses the existing record, so a reconnected device keeps its id, its features and their last
// values.
void SimulatedXR::Connect(InputDevice device) {
    System().SetConnected(device.Id(), true);
}
void SimulatedXR::Disconnect(InputDevice device) {
    System().SetConnected(device.Id(), false);
}
void SimulatedXR::ChangeConfiguration(InputDevice device) {
    System().RaiseConfigChanged(device.Id());
}

// The name changes even while the device is disconnected, but listeners are told only if it is
// connected.
void SimulatedXR::SetName(InputDevice device, const std::string& name) {
    XRSystem::Device* d = System().FindDevice(device.Id());
    if (!d) return;
    d->setup.name = name;
    System().RaiseConfigChanged(device.Id());
}

// Finds disconnected devices too, so a value can be prepared before Connect(). Writing a value of
// another type replaces the stored one, after which reads with the old type fail.
bool SimulatedXR::SetFeature(InputDevice device, std::string_view usageName, const FeatureValue& value) {
    XRSystem::Device* d = System().FindDevice(device.Id());
    if (!d) return false;
    System().Changed();
    // Poses and buttons are set every frame: an existing feature is written without a key copy.
    if (auto found = d->features.find(usageName); found != d->features.end())
        found->second = value;
    else
        d->features.emplace(usageName, value);
    return true;
}

// Once erased, the feature reads as not reported, which differs from a feature at rest. The result
// is false for an unknown device as well as for a feature it lacks.
bool SimulatedXR::RemoveFeature(InputDevice device, const std::string& usageName) {
    XRSystem::Device* d = System().FindDevice(device.Id());
    System().Changed();
    return d && d->features.erase(usageName) > 0;
}

void SimulatedXR::SetPose(InputDevice device, const Vector3& position, const Quaternion& rotation) {
    SetFeature(device, CommonUsages::devicePosition, position);
    SetFeature(device, CommonUsages::deviceRotation, rotation);
}

// Velocity is never derived from successive poses: SetPose() leaves it as it was, so a moving
// device needs both calls.
void SimulatedXR::SetVelocity(InputDevice device, const Vector3& velocity, const Vector3& angularVelocity) {
    SetFeature(device, CommonUsages::deviceVelocity, velocity);
    SetFeature(device, CommonUsages::deviceAngularVelocity, angularVelocity);
}

// The name, the device flag and the loader flag are independent here; changing one leaves the
// others and the connected devices as they are.
void SimulatedXR::SetLoadedDeviceName(const std::string& name) {
    System().loadedDeviceName = name;
}
void SimulatedXR::SetDeviceActive(bool active) {
    System().deviceActive = active;
}
void SimulatedXR::SetLoaderActive(bool active) {
    System().loaderActive = active;
}

XRInputSubsystem SimulatedXR::AddInputSubsystem(TrackingOriginModeFlags supported, bool running) {
    return System().AddInputSubsystem(supported, running);
}
// An unknown subsystem is ignored. The refusal lasts until it is switched off and leaves the
// current mode in place.
void SimulatedXR::RefuseTrackingOrigin(XRInputSubsystem subsystem, bool refuse) {
    if (XRSystem::InputSub* s = System().FindInput(subsystem.Id())) s->refuse = refuse;
}
const std::vector<OriginRequest>& SimulatedXR::OriginRequests() {
    return System().originRequests;
}

XRDisplaySubsystem SimulatedXR::AddDisplaySubsystem(float refreshRate, bool running) {
    return System().AddDisplaySubsystem(refreshRate, running);
}
bool SimulatedXR::SetRefreshRate(float hz) {
    return System().SetRefreshRate(hz);
}

SimulatedDeviceSetup SimulatedXR::HandSetup(HandSide side) {
    const bool left = side == HandSide::Left;
    SimulatedDeviceSetup s;
    s.name = left ? "Hand Tracking - Left" : "Hand Tracking - Right";
    s.characteristics = C::HandTracking | C::TrackedDevice | C::Simulated | (left ? C::Left : C::Right);
    AddPose(s.features);
    Add(s.features, CommonUsages::pinchStrength, 0.0f);
    Add(s.features, CommonUsages::indexTipPosition, Vector3(0.0f));
    Add(s.features, CommonUsages::thumbTipPosition, Vector3(0.0f));
    return s;
}

// HandTracking is part of the filter because a controller on the same side carries the same side
// flag and shares the node.
InputDevice SimulatedXR::Hand(HandSide side) {
    const C wanted = C::HandTracking | (side == HandSide::Left ? C::Left : C::Right);
    std::vector<InputDevice> found;
    InputDevices::GetDevicesWithCharacteristics(wanted, found);
    return found.empty() ? InputDevice() : found.front();
}

// After RemoveHand() the old record no longer counts as existing, so this adds a fresh device with
// a new id and resting features; handles to the earlier hand stay invalid.
InputDevice SimulatedXR::AddHand(HandSide side) {
    const InputDevice existing = Hand(side);
    return existing.IsValid() ? existing : AddDevice(HandSetup(side));
}

bool SimulatedXR::RemoveHand(HandSide side) {
    const InputDevice hand = Hand(side);
    if (!hand.IsValid()) return false;
    Disconnect(hand);
    return true;
}

bool SimulatedXR::SetHandPinch(HandSide side, float strength) {
    const InputDevice hand = Hand(side);
    if (!hand.IsValid()) return false;
    // The check must come before the clamp: std::clamp would pass a NaN through, and would turn
    // infinity into a full pinch. Finite values are limited, so 1.4 is stored as 1.
    if (!std::isfinite(strength)) {
        Debug::LogWarning(Format("Pinch strength {0} refused: it must be finite.", strength));
        return false;
    }
    return SetFeature(hand, CommonUsages::pinchStrength, std::clamp(strength, 0.0f, 1.0f));
}

bool SimulatedXR::SetHandPose(HandSide side, const Vector3& position, const Quaternion& rotation) {
    const InputDevice hand = Hand(side);
    if (!hand.IsValid()) return false;
    SetPose(hand, position, rotation);
    return true;
}

// The tips are stored as given and do not alter pinchStrength, even if they touch; use
// SetHandPinch() for that.
bool SimulatedXR::SetFingerTips(HandSide side, const Vector3& indexTip, const Vector3& thumbTip) {
    const InputDevice hand = Hand(side);
    if (!hand.IsValid()) return false;
    SetFeature(hand, CommonUsages::indexTipPosition, indexTip);
    SetFeature(hand, CommonUsages::thumbTipPosition, thumbTip);
    return true;
}

void SimulatedXR::SetBodyTracking(bool active) {
    System().bodyTracking = active;
}
// Stored even while body tracking is off, and kept when it is switched off; TryGetFootPose() hands
// it out once tracking is on. Left is slot 0 and right slot 1, the same mapping the reader uses.
void SimulatedXR::SetFootPose(FootSide foot, const Vector3& position, const Quaternion& rotation) {
    System().feet[foot == FootSide::Left ? 0 : 1] = TrackerPose{position, rotation};
}
void SimulatedXR::ClearFootPose(FootSide foot) {
    System().feet[foot == FootSide::Left ? 0 : 1].reset();
}

// The reference is to the live list, so later impulses show up in it and ClearHaptics() or Reset()
// empties it. Copy it to compare before and after.
const std::vector<HapticRecord>& SimulatedXR::Haptics() {
    return System().haptics;
}
void SimulatedXR::ClearHaptics() {
    System().haptics.clear();
}
const std::vector<std::string>& SimulatedXR::LoaderCalls() {
    return System().loaderCalls;
}
void SimulatedXR::Reset() {
    System().Reset();
}

}  // namespace engine
