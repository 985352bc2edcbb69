/*
 * Holds the XR state of one world and answers the public handle classes from it. Devices and
 * subsystems are records found by id; a handle carries just that id and looks its record up on
 * each call, so it can outlive the record. Calls from the simulation change the records, mark the
 * device state as changed and raise events, while reads from the game come in through the facades
 * at the end, which first ask XRSystem::Find() for the current world's system. Impulses, origin
 * requests and loader calls are logged for later inspection.
 */
#include "engine/xr/XRSystem.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/RecentLog.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(XRSystem, 30);

namespace {

// The first match wins, so the order matters. A left controller carries HeldInHand, Controller and
// Left: it must meet the hand tests before the Controller test, or it would become a
// GameController. A controller without a side does fall through to GameController, and a tracked
// hand without a side ends as HardwareTracker.
XRNode NodeOf(InputDeviceCharacteristics c) {
    using C = InputDeviceCharacteristics;
    if (HasAll(c, C::HeadMounted)) return XRNode::Head;
    if (HasAll(c, C::HeldInHand | C::Left)) return XRNode::LeftHand;
    if (HasAll(c, C::HeldInHand | C::Right)) return XRNode::RightHand;
    if (HasAll(c, C::HandTracking | C::Left)) return XRNode::LeftHand;
    if (HasAll(c, C::HandTracking | C::Right)) return XRNode::RightHand;
    if (HasAll(c, C::TrackingReference)) return XRNode::TrackingReference;
    if (HasAll(c, C::Controller)) return XRNode::GameController;
    return XRNode::HardwareTracker;
}

// The eye nodes live on the headset.
XRNode Canonical(XRNode node) {
    switch (node) {
        case XRNode::LeftEye:
        case XRNode::RightEye:
        case XRNode::CenterEye:
            return XRNode::Head;
        default:
            return node;
    }
}

// v & (v - 1) clears the lowest set bit, so nothing remains when there was just one: 4 & 3 is 0,
// while 6 & 5 is 4. Zero would pass that test as well and is excluded first.
bool IsSingleFlag(TrackingOriginModeFlags mode) {
    const uint32_t v = static_cast<uint32_t>(mode);
    return v != 0 && (v & (v - 1)) == 0;
}

}  // namespace

// Names are joined in table order, as in "Device, Floor". Bits outside the table are dropped, and
// a value with none of the listed flags gives "Unknown".
std::string ToString(TrackingOriginModeFlags mode) {
    static const std::pair<TrackingOriginModeFlags, const char*> names[] = {
        {TrackingOriginModeFlags::Device, "Device"},
        {TrackingOriginModeFlags::Floor, "Floor"},
        {TrackingOriginModeFlags::TrackingReference, "TrackingReference"},
        {TrackingOriginModeFlags::Unbounded, "Unbounded"},
    };
    std::string out;
    for (const auto& [flag, name] : names) {
        if (!Any(mode & flag)) continue;
        if (!out.empty()) out += ", ";
        out += name;
    }
    return out.empty() ? "Unknown" : out;
}

XRSystem::XRSystem(World& world) : world_(world) {}

// Null without a current world, which lets the facades return a neutral answer instead of
// requiring one.
XRSystem* XRSystem::Find() {
    return World::HasCurrent() ? World::Current().GetSubsystem<XRSystem>() : nullptr;
}

// Returns disconnected devices as well; use FindConnected() where a device must be live.
const XRSystem::Device* XRSystem::FindDevice(uint64_t id) const {
    for (const Device& d : devices_)
        if (d.id == id) return &d;
    return nullptr;
}

XRSystem::Device* XRSystem::FindDevice(uint64_t id) {
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting the const away is valid because this object is not const.
    return const_cast<Device*>(std::as_const(*this).FindDevice(id));
}

// Id 0 belongs to a default-constructed handle and is turned away without a search.
const XRSystem::Device* XRSystem::FindConnected(uint64_t id) const {
    const Device* d = id ? FindDevice(id) : nullptr;
    return d && d->connected ? d : nullptr;
}

// Handles come out in the order the devices were added, and a device that reconnects takes its old
// place again.
void XRSystem::GetConnected(std::vector<InputDevice>& out) const {
    out.clear();
    for (const Device& d : devices_)
        if (d.connected) out.emplace_back(d.id);
}

InputDevice XRSystem::FirstConnected(InputDeviceCharacteristics characteristics) const {
    for (const Device& d : devices_)
        if (d.connected && HasAll(d.setup.characteristics, characteristics)) return InputDevice(d.id);
    return InputDevice();
}

// A controller and a tracked hand on one side share a node; the one added first is returned while
// both are connected.
InputDevice XRSystem::FirstConnectedAt(XRNode node) const {
    for (const Device& d : devices_)
        if (d.connected && d.node == Canonical(node)) return InputDevice(d.id);
    return InputDevice();
}

// A node given in the setup overrides the one derived from the characteristics. If a feature name
// occurs twice in the list, the later value stays.
InputDevice XRSystem::AddDevice(const SimulatedDeviceSetup& setup) {
    Device d;
    d.id = ++nextId_;
    d.setup = setup;
    d.node = setup.node.value_or(NodeOf(setup.characteristics));
    for (const auto& [name, value] : setup.features) d.features[name] = value;
    // The record must be stored before SetConnected(), which finds it by id and raises an event
    // whose listeners may read the device's features.
    devices_.push_back(std::move(d));
    SetConnected(nextId_, true);
    return InputDevice(nextId_);
}

// Repeating the present state or naming an unknown id does nothing, so listeners get one event per
// real change. The flag is switched before the event: in a connected handler the device is already
// valid, in a disconnected handler it is already invalid, though its name can still be read.
void XRSystem::SetConnected(uint64_t id, bool connected) {
    Device* d = FindDevice(id);
    if (!d || d->connected == connected) return;
    d->connected = connected;
    Changed();
    (connected ? deviceConnected : deviceDisconnected).Invoke(InputDevice(id));
}

// The change is marked in any case, but a disconnected device raises no event.
void XRSystem::RaiseConfigChanged(uint64_t id) {
    Changed();
    if (FindConnected(id)) deviceConfigChanged.Invoke(InputDevice(id));
}

// True means the impulse was accepted and logged, stamped with the current frame. An amplitude of
// 1.7 is recorded as 1; a duration of 0 is accepted and one of -0.5 refused.
bool XRSystem::SendImpulse(uint64_t id, uint32_t channel, float amplitude, float duration) {
    const Device* d = FindConnected(id);
    if (!d || !d->setup.haptics.supportsImpulse || channel >= d->setup.haptics.numChannels) return false;
    // A NaN would reach the motor as garbage; refuse rather than guess.
    if (!std::isfinite(amplitude) || !std::isfinite(duration) || duration < 0) return false;
    AppendRecent(haptics, HapticRecord{InputDevice(id), d->setup.name, channel, std::clamp(amplitude, 0.0f, 1.0f),
                                       duration, world_.Clock().frameCount, false});
    return true;
}

// Logs a stop entry, marked by the final true, rather than removing earlier impulses, so the order
// of impulses and stops can be read back.
void XRSystem::StopHaptics(uint64_t id) {
    if (const Device* d = FindConnected(id))
        AppendRecent(haptics, HapticRecord{InputDevice(id), d->setup.name, 0, 0, 0, world_.Clock().frameCount, true});
}

// The start mode is found by testing bits 1, 2, 4 and 8 upwards until one is supported: with 2 and
// 4 supported, 2 is taken. With none of them supported the mode stays Unknown.
XRInputSubsystem XRSystem::AddInputSubsystem(TrackingOriginModeFlags supported, bool running) {
    InputSub s;
    s.id = ++nextId_;
    s.running = running;
    s.supported = supported;
    // Runtimes start in device space when they offer it, else in their first mode.
    for (uint32_t bit = 1; bit <= 8 && s.current == TrackingOriginModeFlags::Unknown; bit <<= 1)
        if (Any(supported & static_cast<TrackingOriginModeFlags>(bit)))
            s.current = static_cast<TrackingOriginModeFlags>(bit);
    inputs_.push_back(s);
    return XRInputSubsystem(s.id);
}

XRDisplaySubsystem XRSystem::AddDisplaySubsystem(float refreshRate, bool running) {
    DisplaySub d;
    d.id = ++nextId_;
    // A negative or non-finite rate becomes 0 here, silently, whereas SetRefreshRate() refuses it
    // with a warning.
    d.refreshRate = std::isfinite(refreshRate) && refreshRate >= 0 ? refreshRate : 0.0f;
    displays_.push_back(d);
    // Started through SetDisplayRunning() instead of by setting the flag, so that the rate also
    // reaches the clock. The display must already be in the list, since it is looked up by id.
    if (running) SetDisplayRunning(d.id, true);
    return XRDisplaySubsystem(d.id);
}

XRSystem::InputSub* XRSystem::FindInput(uint64_t id) {
    for (InputSub& s : inputs_)
        if (s.id == id) return &s;
    return nullptr;
}

XRSystem::DisplaySub* XRSystem::FindDisplay(uint64_t id) {
    for (DisplaySub& d : displays_)
        if (d.id == id) return &d;
    return nullptr;
}

// The single-flag test is needed beside the support test: on a subsystem supporting Device and
// Floor, a request for both at once would share a bit with the supported set and slip through.
bool XRSystem::TrySetOrigin(uint64_t id, TrackingOriginModeFlags mode) {
    InputSub* s = FindInput(id);
    const bool accepted = s && s->running && !s->refuse && IsSingleFlag(mode) && Any(s->supported & mode);
    if (accepted) s->current = mode;
    // Refused requests are logged too, even for an unknown id, so the log shows what was asked for
    // and not just what took effect.
    originRequests.push_back({XRInputSubsystem(id), mode, accepted});
    return accepted;
}

// Starting a display that already runs pushes its rate again. Stopping leaves the clock at the
// last pushed rate.
void XRSystem::SetDisplayRunning(uint64_t id, bool running) {
    DisplaySub* d = FindDisplay(id);
    if (!d) return;
    d->running = running;
    if (running) PushRefreshRate(*d);
}

bool XRSystem::SetRefreshRate(float hz) {
    if (!std::isfinite(hz) || hz < 0) {
        Debug::LogWarning(Format("Refresh rate {0} Hz refused: it must be finite and 0 or more.", hz));
        return false;
    }
    // Stopped displays take the new rate as well and push it when they start. With no displays the
    // call still succeeds and the clock is untouched.
    for (DisplaySub& d : displays_) {
        d.refreshRate = hz;
        if (d.running) PushRefreshRate(d);
    }
    return true;
}

// The clock has one rate for the world, so with several running displays the last one to push
// decides it.
void XRSystem::PushRefreshRate(const DisplaySub& d) {
    world_.Clock().displayRefreshRate = d.refreshRate;
}

// The subsystems stay in their lists with their settings, so existing handles remain valid and can
// start them again.
void XRSystem::StopSubsystems() {
    loaderCalls.push_back("StopSubsystems");
    for (InputSub& s : inputs_) s.running = false;
    for (DisplaySub& d : displays_) d.running = false;
}

// Neither stops subsystems nor disconnects devices; the caller runs StopSubsystems() first, and
// loaderCalls keeps the order for checking.
void XRSystem::DeinitializeLoader() {
    loaderCalls.push_back("DeinitializeLoader");
    loaderActive = false;
    deviceActive = false;
    loadedDeviceName.clear();
}

// Devices are disconnected through SetConnected() before the list is cleared, so listeners hear of
// each loss while the record still exists. nextId_ is not rewound: later devices get new ids, and
// a handle kept from before can't start to refer to one of them. The clock keeps its last refresh
// rate.
void XRSystem::Reset() {
    for (const Device& d : devices_)
        if (d.connected) SetConnected(d.id, false);
    devices_.clear();
    Changed();
    inputs_.clear();
    displays_.clear();
    haptics.clear();
    originRequests.clear();
    loaderCalls.clear();
    loadedDeviceName.clear();
    deviceActive = loaderActive = bodyTracking = false;
    feet[0].reset();
    feet[1].reset();
}

// ---- Facades -----------------------------------------------------------------------------------

bool InputDevice::IsValid() const {
    const XRSystem* xr = XRSystem::Find();
    return xr && xr->FindConnected(id_);
}

// Looks among disconnected devices too, so a disconnected handler can still report which device
// went away. The name becomes empty once Reset() drops the record. Manufacturer() and
// Characteristics() behave alike.
std::string InputDevice::Name() const {
    const XRSystem* xr = XRSystem::Find();
    const XRSystem::Device* d = xr ? xr->FindDevice(id_) : nullptr;
    return d ? d->setup.name : std::string();
}

std::string InputDevice::Manufacturer() const {
    const XRSystem* xr = XRSystem::Find();
    const XRSystem::Device* d = xr ? xr->FindDevice(id_) : nullptr;
    return d ? d->setup.manufacturer : std::string();
}

InputDeviceCharacteristics InputDevice::Characteristics() const {
    const XRSystem* xr = XRSystem::Find();
    const XRSystem::Device* d = xr ? xr->FindDevice(id_) : nullptr;
    return d ? d->setup.characteristics : InputDeviceCharacteristics::None;
}

// Requires a connected device, unlike Name(): the last values stay in the record but can't be read
// until it reconnects.
bool InputDevice::TryGetFeature(std::string_view usageName, FeatureValue& out) const {
    const XRSystem* xr = XRSystem::Find();
    const XRSystem::Device* d = xr ? xr->FindConnected(id_) : nullptr;
    if (!d) return false;
    auto it = d->features.find(usageName);
    if (it == d->features.end()) return false;
    out = it->second;
    return true;
}

// A device without channels counts as having no haptics and returns false, leaving out as it was.
bool InputDevice::TryGetHapticCapabilities(HapticCapabilities& out) const {
    const XRSystem* xr = XRSystem::Find();
    const XRSystem::Device* d = xr ? xr->FindConnected(id_) : nullptr;
    if (!d || d->setup.haptics.numChannels == 0) return false;
    out = d->setup.haptics;
    return true;
}

bool InputDevice::SendHapticImpulse(uint32_t channel, float amplitude, float duration) const {
    XRSystem* xr = XRSystem::Find();
    return xr && xr->SendImpulse(id_, channel, amplitude, duration);
}

void InputDevice::StopHaptics() const {
    if (XRSystem* xr = XRSystem::Find()) xr->StopHaptics(id_);
}

// The list is cleared here as well, so without a world the caller gets an empty list and not its
// old contents.
void InputDevices::GetDevices(std::vector<InputDevice>& out) {
    out.clear();
    if (const XRSystem* xr = XRSystem::Find()) xr->GetConnected(out);
}

void InputDevices::GetDevicesWithCharacteristics(InputDeviceCharacteristics characteristics,
                                                 std::vector<InputDevice>& out) {
    GetDevices(out);
    std::erase_if(out, [&](const InputDevice& d) { return !HasAll(d.Characteristics(), characteristics); });
}

void InputDevices::GetDevicesAtXRNode(XRNode node, std::vector<InputDevice>& out) {
    GetDevices(out);
    const XRSystem* xr = XRSystem::Find();
    // The system is dereferenced without a check because GetDevices() leaves the list empty when
    // there is none, and the predicate then never runs. The handles were just listed, so their
    // records exist.
    std::erase_if(out, [&](const InputDevice& d) { return xr->FindDevice(d.Id())->node != Canonical(node); });
}

InputDevice InputDevices::GetDeviceAtXRNode(XRNode node) {
    const XRSystem* xr = XRSystem::Find();
    return xr ? xr->FirstConnectedAt(node) : InputDevice();
}

// Callers can compare this with a remembered value to skip reading devices again; only a
// difference has meaning. Without a world it is 0.
uint64_t InputDevices::Version() {
    const XRSystem* xr = XRSystem::Find();
    return xr ? xr->Version() : 0;
}

InputDevice InputDevices::GetFirstDeviceWithCharacteristics(InputDeviceCharacteristics characteristics) {
    const XRSystem* xr = XRSystem::Find();
    return xr ? xr->FirstConnected(characteristics) : InputDevice();
}

// Needs a current world, as a reference has no empty answer to fall back on. The event belongs to
// that world's system, so a subscription does not carry over to another world. The same holds for
// the next two.
Event<InputDevice>& InputDevices::DeviceConnected() {
    return World::Current().GetSubsystem<XRSystem>()->deviceConnected;
}
Event<InputDevice>& InputDevices::DeviceDisconnected() {
    return World::Current().GetSubsystem<XRSystem>()->deviceDisconnected;
}
Event<InputDevice>& InputDevices::DeviceConfigChanged() {
    return World::Current().GetSubsystem<XRSystem>()->deviceConfigChanged;
}

std::string XRSettings::LoadedDeviceName() {
    const XRSystem* xr = XRSystem::Find();
    return xr ? xr->loadedDeviceName : std::string();
}

bool XRDevice::IsActive() {
    const XRSystem* xr = XRSystem::Find();
    return xr && xr->deviceActive;
}

bool XRManagement::IsLoaderActive() {
    const XRSystem* xr = XRSystem::Find();
    return xr && xr->loaderActive;
}
void XRManagement::StopSubsystems() {
    if (XRSystem* xr = XRSystem::Find()) xr->StopSubsystems();
}
void XRManagement::DeinitializeLoader() {
    if (XRSystem* xr = XRSystem::Find()) xr->DeinitializeLoader();
}

bool XRInputSubsystem::IsValid() const {
    XRSystem* xr = XRSystem::Find();
    return xr && xr->FindInput(id_);
}
bool XRInputSubsystem::Running() const {
    XRSystem* xr = XRSystem::Find();
    const XRSystem::InputSub* s = xr ? xr->FindInput(id_) : nullptr;
    return s && s->running;
}
// Const because the handle itself does not change; the flag is set in the shared record, so other
// handles with this id see it. Origin requests are refused until the subsystem runs.
void XRInputSubsystem::Start() const {
    XRSystem* xr = XRSystem::Find();
    if (XRSystem::InputSub* s = xr ? xr->FindInput(id_) : nullptr) s->running = true;
}
// The current origin mode is kept and can still be read while stopped.
void XRInputSubsystem::Stop() const {
    XRSystem* xr = XRSystem::Find();
    if (XRSystem::InputSub* s = xr ? xr->FindInput(id_) : nullptr) s->running = false;
}
TrackingOriginModeFlags XRInputSubsystem::GetSupportedTrackingOriginModes() const {
    XRSystem* xr = XRSystem::Find();
    const XRSystem::InputSub* s = xr ? xr->FindInput(id_) : nullptr;
    return s ? s->supported : TrackingOriginModeFlags::Unknown;
}
// Without a world the request is refused and, having no system to go to, is not logged.
bool XRInputSubsystem::TrySetTrackingOriginMode(TrackingOriginModeFlags mode) const {
    XRSystem* xr = XRSystem::Find();
    return xr && xr->TrySetOrigin(id_, mode);
}
TrackingOriginModeFlags XRInputSubsystem::GetTrackingOriginMode() const {
    XRSystem* xr = XRSystem::Find();
    const XRSystem::InputSub* s = xr ? xr->FindInput(id_) : nullptr;
    return s ? s->current : TrackingOriginModeFlags::Unknown;
}

bool XRDisplaySubsystem::IsValid() const {
    XRSystem* xr = XRSystem::Find();
    return xr && xr->FindDisplay(id_);
}
bool XRDisplaySubsystem::Running() const {
    XRSystem* xr = XRSystem::Find();
    const XRSystem::DisplaySub* d = xr ? xr->FindDisplay(id_) : nullptr;
    return d && d->running;
}
void XRDisplaySubsystem::Start() const {
    if (XRSystem* xr = XRSystem::Find()) xr->SetDisplayRunning(id_, true);
}
void XRDisplaySubsystem::Stop() const {
    if (XRSystem* xr = XRSystem::Find()) xr->SetDisplayRunning(id_, false);
}
// A stopped display reports no rate, although its record still holds one; hz is then left
// untouched.
bool XRDisplaySubsystem::TryGetDisplayRefreshRate(float& hz) const {
    XRSystem* xr = XRSystem::Find();
    const XRSystem::DisplaySub* d = xr ? xr->FindDisplay(id_) : nullptr;
    if (!d || !d->running) return false;
    hz = d->refreshRate;
    return true;
}

// Stopped subsystems are listed too, so a caller that wants a live one must check Running().
void SubsystemManager::GetInputSubsystems(std::vector<XRInputSubsystem>& out) {
    out.clear();
    if (const XRSystem* xr = XRSystem::Find())
        for (const auto& s : xr->InputSubs()) out.emplace_back(s.id);
}
void SubsystemManager::GetDisplaySubsystems(std::vector<XRDisplaySubsystem>& out) {
    out.clear();
    if (const XRSystem* xr = XRSystem::Find())
        for (const auto& d : xr->DisplaySubs()) out.emplace_back(d.id);
}
// One descriptor for each display that was added, running or not, with its name built from the id:
// id 4 gives "display-4".
void SubsystemManager::GetDisplaySubsystemDescriptors(std::vector<XRDisplaySubsystemDescriptor>& out) {
    out.clear();
    if (const XRSystem* xr = XRSystem::Find())
        for (const auto& d : xr->DisplaySubs()) out.push_back({"display-" + std::to_string(d.id)});
}

bool BodyTracking::IsActive() {
    const XRSystem* xr = XRSystem::Find();
    return xr && xr->bodyTracking;
}

// The tracking flag is tested before the slot because poses stay stored while tracking is off. An
// empty slot means this foot has no pose, which is distinct from a pose at the origin.
bool BodyTracking::TryGetFootPose(FootSide foot, TrackerPose& out) {
    const XRSystem* xr = XRSystem::Find();
    if (!xr || !xr->bodyTracking) return false;
    const auto& pose = xr->feet[foot == FootSide::Left ? 0 : 1];
    if (!pose) return false;
    out = *pose;
    return true;
}

}  // namespace engine
