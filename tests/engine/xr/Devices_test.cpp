/*
 * Drives the simulated XR devices through SimulatedXR and checks what game code would see through
 * InputDevices, InputDevice, XRSettings and XRManagement. The XRTest constructor connects a
 * headset and two controllers before each fixture test, so rig.head, rig.left and rig.right are
 * live handles from the first line of a test. Tests about creation or an empty world call
 * SimulatedXR::Reset first to drop that rig. The presets test uses no fixture and builds one World
 * per device family.
 */
#include <cmath>
#include <limits>

#include "tests/engine/xr/XRTest.h"

namespace tarn::test {
namespace {

using C = InputDeviceCharacteristics;

using XRDevicesTest = XRTest;

// A device matches when it carries all the requested flags, so None, which asks for nothing,
// matches all three, while Left | Right matches nothing because no single device carries both. The
// lists are compared in order, which also pins the sequence head, left, right.
TEST_F(XRDevicesTest, LookupByCharacteristicsNeedsEveryFlag) {
    const struct {
        C flags;
        std::vector<InputDevice> expected;
    } cases[] = {
        {C::Left | C::Controller | C::HeldInHand, {rig.left}},
        {C::Right | C::Controller | C::HeldInHand, {rig.right}},
        {C::HeadMounted, {rig.head}},
        {C::Controller, {rig.left, rig.right}},
        {C::TrackedDevice, {rig.head, rig.left, rig.right}},
        {C::None, {rig.head, rig.left, rig.right}},
        {C::Left | C::Right, {}},
        {C::TrackingReference, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithCharacteristics(c.flags), c.expected) << static_cast<uint32_t>(c.flags);
        // The first of them alone, as found without the list.
        EXPECT_EQ(InputDevices::GetFirstDeviceWithCharacteristics(c.flags),
                  c.expected.empty() ? InputDevice() : c.expected.front())
            << static_cast<uint32_t>(c.flags);
    }
    // With the left controller gone, the first Controller match moves on to the right one. Asking
    // for Left as well finds nothing and gives an invalid device instead of falling back to a
    // partial match.
    SimulatedXR::Disconnect(rig.left);
    EXPECT_EQ(InputDevices::GetFirstDeviceWithCharacteristics(C::Controller), rig.right);
    EXPECT_FALSE(InputDevices::GetFirstDeviceWithCharacteristics(C::Left | C::Controller).IsValid());
}

// The centre eye and both single eyes resolve to the same headset device as Head. A node with
// nothing on it gives a default InputDevice, which compares equal to another default one.
TEST_F(XRDevicesTest, LookupByNode) {
    const struct {
        XRNode node;
        InputDevice expected;
    } cases[] = {
        {XRNode::LeftHand, rig.left},
        {XRNode::RightHand, rig.right},
        {XRNode::Head, rig.head},
        {XRNode::CenterEye, rig.head},
        {XRNode::LeftEye, rig.head},
        {XRNode::RightEye, rig.head},
        {XRNode::TrackingReference, InputDevice()},
        {XRNode::HardwareTracker, InputDevice()},
        {XRNode::GameController, InputDevice()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InputDevices::GetDeviceAtXRNode(c.node), c.expected) << static_cast<int>(c.node);
        std::vector<InputDevice> all;
        InputDevices::GetDevicesAtXRNode(c.node, all);
        // A default device has id 0, so the rows that expect one also expect an empty list. The
        // other rows expect exactly one entry, since this rig has one device per hand and one
        // headset.
        EXPECT_EQ(all.size(), c.expected.Id() ? 1u : 0u);
    }
    EXPECT_FALSE(InputDevices::GetDeviceAtXRNode(XRNode::TrackingReference).IsValid());
}

TEST_F(XRDevicesTest, FeatureReadsReportSuccess) {
    SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, 0.75f);
    SimulatedXR::SetFeature(rig.left, CommonUsages::primary2DAxis, Vector2(0.25f, -1.0f));
    SimulatedXR::SetPose(rig.head, Vector3(0, 1.7f, 0.1f), Quat::Euler(0, 90, 0));

    // Starting at -1 exposes a read that returns true without writing its output.
    float trigger = -1;
    EXPECT_TRUE(rig.right.TryGetFeatureValue(CommonUsages::trigger, trigger));
    EXPECT_FLOAT_EQ(trigger, 0.75f);
    Vector2 stick;
    EXPECT_TRUE(rig.left.TryGetFeatureValue(CommonUsages::primary2DAxis, stick));
    EXPECT_EQ(stick, Vector2(0.25f, -1.0f));
    Vector3 head;
    EXPECT_TRUE(rig.head.TryGetFeatureValue(CommonUsages::devicePosition, head));
    EXPECT_EQ(head, Vector3(0, 1.7f, 0.1f));

    // Not reported: false, and the caller's start value stays.
    Vector2 pad(9, 9);
    EXPECT_FALSE(rig.left.TryGetFeatureValue(CommonUsages::secondary2DAxis, pad));
    EXPECT_EQ(pad, Vector2(9, 9));
    // Starts as true so that a failed read that still wrote false would be caught, as (9, 9) does
    // for the pad above.
    bool grip = true;
    EXPECT_FALSE(rig.head.TryGetFeatureValue(CommonUsages::gripButton, grip));
    EXPECT_TRUE(grip);
}

TEST_F(XRDevicesTest, InvalidAndDisconnectedDevicesFailEveryRead) {
    InputDevice none;
    // The same variable goes through both failing reads and must still be 0.5 afterwards. Only the
    // read after the reconnect may change it.
    float value = 0.5f;
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.Name(), "");
    EXPECT_FALSE(none.TryGetFeatureValue(CommonUsages::trigger, value));
    EXPECT_FALSE(none.SendHapticImpulse(0, 1, 1));

    // Set before the disconnect on purpose. The read at the end still gives 1, so disconnecting
    // hides a device's features without clearing them.
    SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 1.0f);
    SimulatedXR::Disconnect(rig.left);
    EXPECT_FALSE(rig.left.IsValid());
    EXPECT_FALSE(rig.left.TryGetFeatureValue(CommonUsages::grip, value));
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(rig.left.Name(), "Oculus Touch Controller - Left");  // still known by name
    // The node no longer answers with the disconnected device, although the old handle still knows
    // its name.
    EXPECT_EQ(InputDevices::GetDeviceAtXRNode(XRNode::LeftHand), InputDevice());

    SimulatedXR::Connect(rig.left);
    EXPECT_TRUE(rig.left.IsValid());
    EXPECT_TRUE(rig.left.TryGetFeatureValue(CommonUsages::grip, value));
    EXPECT_EQ(value, 1.0f);
}

TEST_F(XRDevicesTest, NotificationsCarryTheDevice) {
    std::vector<std::string> seen;
    auto note = [&](const char* what) {
        // The parameter what is captured by value because it is gone once note returns, while the
        // string literal it points to lives on. The vector seen outlives the handlers' use in this
        // test, so a reference is enough.
        return [&seen, what](InputDevice d) { seen.push_back(std::string(what) + " " + d.Name()); };
    };
    // The rig was connected in the fixture's constructor, before these handlers existed, so its
    // own connect notices are not among the expected lines.
    InputDevices::DeviceConnected().Add(note("connected"));
    InputDevices::DeviceDisconnected().Add(note("disconnected"));
    InputDevices::DeviceConfigChanged().Add(note("changed"));

    SimulatedXR::Disconnect(rig.right);
    SimulatedXR::Disconnect(rig.right);  // already gone: no second notice
    SimulatedXR::Connect(rig.right);
    // Renaming raises the same notice as a configuration change, and the handler already reads the
    // new name: the line is "changed Knuckles Right", not the old controller name.
    SimulatedXR::SetName(rig.right, "Knuckles Right");
    SimulatedXR::ChangeConfiguration(rig.head);
    const InputDevice extra = SimulatedXR::AddDevice(SimulatedXR::ControllerSetup(DeviceFamily::Pico, true));

    const std::vector<std::string> expected = {
        "disconnected Oculus Touch Controller - Right", "connected Oculus Touch Controller - Right",
        "changed Knuckles Right", "changed Oculus Quest", "connected " + extra.Name()};
    EXPECT_EQ(seen, expected);
}

TEST_F(XRDevicesTest, RigCreationAnnouncesEachDevice) {
    SimulatedXR::Reset();
    std::vector<C> connected;
    // The handler has to be in place before CreateRig, because the notices are raised while the
    // rig is being made.
    InputDevices::DeviceConnected().Add([&](InputDevice d) { connected.push_back(d.Characteristics()); });
    SimulatedXR::CreateRig(DeviceFamily::HTCVive);
    // An assertion that ends the test, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(connected.size(), 3u);
    // HasAll tolerates further flags on a device, so only the flags named here are required. The
    // order of creation is headset, left, right.
    EXPECT_TRUE(HasAll(connected[0], C::HeadMounted));
    EXPECT_TRUE(HasAll(connected[1], C::Left | C::Controller | C::HeldInHand));
    EXPECT_TRUE(HasAll(connected[2], C::Right | C::Controller | C::HeldInHand));
}

TEST_F(XRDevicesTest, HapticImpulsesAreRecordedOrRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out-of-range amplitudes are clamped and still sent: 1.5 is recorded as 1 and -0.5 as 0. A
    // NaN in either value, a negative duration, a channel the device lacks or a device without a
    // motor makes the call return false and leaves no record.
    const struct {
        const char* what;
        InputDevice device;
        uint32_t channel;
        float amplitude, duration;
        bool sent;
        float recordedAmplitude;
    } cases[] = {
        {"plain pulse", rig.right, 0, 0.3f, 0.1f, true, 0.3f},
        {"amplitude above 1 is clamped", rig.left, 0, 1.5f, 0.2f, true, 1.0f},
        {"negative amplitude is clamped", rig.left, 0, -0.5f, 0.2f, true, 0.0f},
        {"missing channel", rig.right, 1, 0.3f, 0.1f, false, 0},
        {"NaN amplitude", rig.right, 0, nan, 0.1f, false, 0},
        {"NaN duration", rig.right, 0, 0.3f, nan, false, 0},
        {"negative duration", rig.right, 0, 0.3f, -1.0f, false, 0},
        {"headset has no motor", rig.head, 0, 0.3f, 0.1f, false, 0},
        {"invalid device", InputDevice(), 0, 0.3f, 0.1f, false, 0},
    };
    for (const auto& c : cases) {
        // Clearing in each pass keeps the record at no more than one entry, so entry 0 belongs to
        // the current row.
        SimulatedXR::ClearHaptics();
        EXPECT_EQ(c.device.SendHapticImpulse(c.channel, c.amplitude, c.duration), c.sent) << c.what;
        ASSERT_EQ(SimulatedXR::Haptics().size(), c.sent ? 1u : 0u) << c.what;
        // Refused rows stop here, so their recordedAmplitude of 0 is a filler that is never
        // compared.
        if (!c.sent) continue;
        const HapticRecord& r = SimulatedXR::Haptics()[0];
        EXPECT_EQ(r.device, c.device) << c.what;
        EXPECT_EQ(r.deviceName, c.device.Name());
        EXPECT_FLOAT_EQ(r.amplitude, c.recordedAmplitude) << c.what;
        EXPECT_FLOAT_EQ(r.duration, c.duration) << c.what;
        EXPECT_FALSE(r.stop);
    }
}

TEST_F(XRDevicesTest, HapticCapabilitiesAndStop) {
    HapticCapabilities caps;
    EXPECT_TRUE(rig.left.TryGetHapticCapabilities(caps));
    EXPECT_EQ(caps.numChannels, 1u);
    EXPECT_TRUE(caps.supportsImpulse);
    EXPECT_FALSE(rig.head.TryGetHapticCapabilities(caps));

    // Stepping three frames first makes the expected frame number differ from zero, so a record
    // that never filled in its frame would fail.
    Step(3);
    rig.left.SendHapticImpulse(0, 0.5f, 1.0f);
    // Stopping adds a record of its own with the stop flag set and does not remove the pulse
    // before it, hence two entries.
    rig.left.StopHaptics();
    ASSERT_EQ(SimulatedXR::Haptics().size(), 2u);
    EXPECT_EQ(SimulatedXR::Haptics()[0].frame, 3);
    EXPECT_TRUE(SimulatedXR::Haptics()[1].stop);
}

// A long session keeps sending pulses; the record of them keeps the recent ones, not all of them.
TEST_F(XRDevicesTest, TheRecordOfPulsesKeepsTheRecentOnes) {
    SimulatedXR::ClearHaptics();
    constexpr int kSent = 10000;
    // Each pulse carries its own number as its amplitude, from 0.0001 for the first to 1.0 for the
    // last. All of these lie within 0 to 1, so clamping cannot alter them.
    for (int i = 1; i <= kSent; ++i) rig.left.SendHapticImpulse(0, static_cast<float>(i) / kSent, 0.1f);
    const auto& record = SimulatedXR::Haptics();
    // The size is checked as a range because the test does not depend on when old entries are
    // dropped, only that at least 1024 remain and no more than 2048 pile up.
    EXPECT_GE(record.size(), 1024u);
    EXPECT_LE(record.size(), 2048u);
    // The kept pulses must be the last ones, unbroken and in order. With 1500 records, entry 0
    // would be pulse 10000 - 1500 + 1 = 8501 and entry 1499 would be pulse 10000.
    for (size_t i = 0; i < record.size(); ++i)
        ASSERT_FLOAT_EQ(record[i].amplitude, static_cast<float>(kSent - record.size() + 1 + i) / kSent) << i;
}

TEST_F(XRDevicesTest, RuntimeStateAndShutdownOrder) {
    EXPECT_TRUE(XRDevice::IsActive());
    EXPECT_TRUE(XRManagement::IsLoaderActive());
    EXPECT_EQ(XRSettings::LoadedDeviceName(), "Oculus");
    bool present = false;
    EXPECT_TRUE(rig.head.TryGetFeatureValue(CommonUsages::userPresence, present));
    EXPECT_TRUE(present);

    // Stopping ends both subsystems while the loader is taken down by the separate call after it.
    // LoaderCalls keeps the two in call order, so swapping them would fail the last check.
    XRManagement::StopSubsystems();
    EXPECT_FALSE(rig.input.Running());
    EXPECT_FALSE(rig.display.Running());
    XRManagement::DeinitializeLoader();
    EXPECT_FALSE(XRManagement::IsLoaderActive());
    EXPECT_FALSE(XRDevice::IsActive());
    EXPECT_EQ(XRSettings::LoadedDeviceName(), "");
    EXPECT_EQ(SimulatedXR::LoaderCalls(), (std::vector<std::string>{"StopSubsystems", "DeinitializeLoader"}));
}

TEST_F(XRDevicesTest, FreshWorldHasNoHeadset) {
    SimulatedXR::Reset();
    std::vector<InputDevice> all;
    InputDevices::GetDevices(all);
    std::vector<XRInputSubsystem> inputs;
    SubsystemManager::GetInputSubsystems(inputs);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(inputs.empty());
    EXPECT_FALSE(XRDevice::IsActive());
    EXPECT_EQ(XRSettings::LoadedDeviceName(), "");
    EXPECT_FALSE(BodyTracking::IsActive());
}

TEST(XRFamilies, PresetsNameDevicesAsTheirRuntimesDo) {
    const struct {
        DeviceFamily family;
        const char *head, *headMaker, *right, *runtime;
        float hz;
        bool touchpadAndStick;
    } cases[] = {
        {DeviceFamily::OculusQuest, "Oculus Quest", "Oculus", "Oculus Touch Controller - Right", "Oculus", 72,
         false},
        {DeviceFamily::OculusTouchOpenXR, "Head Tracking - OpenXR", "", "Oculus Touch Controller OpenXR",
         "OpenXR Display", 90, false},
        {DeviceFamily::HTCVive, "Vive MV", "HTC", "OpenVR Controller(Vive. Controller MV) - Right",
         "OpenVR Display", 90, false},
        {DeviceFamily::ValveIndex, "Index", "Valve", "OpenVR Controller(Knuckles Right) - Right",
         "OpenVR Display", 120, true},
        {DeviceFamily::Pico, "PICO Neo3", "Pico", "PICO Controller-Right", "PicoXR", 90, false},
    };
    for (const auto& c : cases) {
        // A new World for every row, destroyed at the end of the pass, so that a rig and its
        // display rate are not carried into the next family.
        World world;
        const SimulatedRig rig = SimulatedXR::CreateRig(c.family);
        EXPECT_EQ(rig.head.Name(), c.head);
        EXPECT_EQ(rig.head.Manufacturer(), c.headMaker);
        EXPECT_EQ(rig.right.Name(), c.right);
        EXPECT_EQ(XRSettings::LoadedDeviceName(), c.runtime);
        EXPECT_FLOAT_EQ(Time::DisplayRefreshRate(), c.hz) << c.head;
        // The second axis is reported only where a controller has both a touchpad and a stick,
        // which in this table is the ValveIndex row. The other rows must return false.
        Vector2 pad;
        EXPECT_EQ(rig.right.TryGetFeatureValue(CommonUsages::secondary2DAxis, pad), c.touchpadAndStick)
            << c.head;
        // Only the return value matters here: every family reports this button, pressed or not.
        // The variable is just a place to write to.
        bool any;
        EXPECT_TRUE(rig.right.TryGetFeatureValue(CommonUsages::primary2DAxisClick, any)) << c.head;
    }
}

}  // namespace
}  // namespace tarn::test
