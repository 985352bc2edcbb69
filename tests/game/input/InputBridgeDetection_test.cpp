/*
 * Checks what the input bridge works out about the XR hardware and what it asks of the XR system:
 * device families, tracking origin, physics step and shutdown. Most tests are tables whose rows
 * each get a new world, a simulated rig and then a bridge, in that order, because detection runs
 * while the bridge is created. The tracking origin is set by a routine that spans several frames,
 * so those tests step the world and read the list of recorded requests. Device notifications and
 * the R key can start that routine again. The last test covers the display check, which keeps its
 * results in static state.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/input/XRDisplayCheck.h"
#include "tests/game/input/BridgeTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerKind;
using Tarn::SdkKind;
using Origin = TrackingOriginModeFlags;

class InputBridgeDetectionTest : public BridgeTest {
protected:
    // A fresh world for cases that need a bridge's first frame or a quit of their own.
    void Restart() {
        // The old world is destroyed before the new one is built. The assignment alone would
        // construct the second while the first is still alive. A rig made earlier belongs to the
        // old world and has to be made again.
        world.reset();
        world = std::make_unique<World>();
    }
    int AcceptedRequests() const {
        int n = 0;
        // Refused requests are recorded as well, so the size of the list is not the number of
        // successes. Each accepted flag adds 0 or 1.
        for (const OriginRequest& r : SimulatedXR::OriginRequests()) n += r.accepted;
        return n;
    }
    // R asks the bridge to try the tracking origin again. The key is held for a single frame, and
    // the release is seen by whichever step comes next.
    void PressR() {
        SimulatedInput::PressKey(KeyCode::R);
        Step();
        SimulatedInput::ReleaseKey(KeyCode::R);
    }
};

TEST_F(InputBridgeDetectionTest, HeadsetAndControllerFamiliesFromTheirNames) {
    // The five flags are independent of each other: a headset can be a Quest by name without
    // counting as an Oculus device, and the controller type then stays Unknown, since OculusTouch
    // follows the Oculus flag.
    struct Expect {
        bool oculus, quest, htc, pico, index;
        SdkKind sdk;
        ControllerKind type;
    };
    // The rows come in pairs that mark where a rule ends. A rate of 72 Hz means a Quest only on an
    // Oculus headset, while a Quest name is enough at 90 Hz. The OpenVR and Oculus runtime names
    // match in any case, but HTC and Pico need their exact capitals. Knuckles is looked for on the
    // right controller only and overrides the headset's family when the controller type is chosen.
    const struct {
        const char* name;
        const char* maker;
        const char* head;
        const char* runtime;
        const char* left;
        const char* right;
        float hz;
        InputSourceKind source;
        Expect expect;
    } cases[] = {
        {"Oculus headset at 90 Hz",
         "Oculus",
         "Rift S",
         "OpenXR Display",
         "Touch L",
         "Touch R",
         90,
         InputSourceKind::XRInput,
         {true, false, false, false, false, SdkKind::Unknown, ControllerKind::OculusTouch}},
        {"Oculus headset at exactly 72 Hz",
         "Oculus",
         "Rift S",
         "OpenXR Display",
         "Touch L",
         "Touch R",
         72,
         InputSourceKind::XRInput,
         {true, true, false, false, false, SdkKind::Unknown, ControllerKind::OculusTouch}},
        {"72 Hz alone is no Quest",
         "Acme",
         "Visor",
         "OpenXR Display",
         "L",
         "R",
         72,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"name ending (Oculus Quest)",
         "",
         "OpenVR Headset(Oculus Quest)",
         "OpenVR Display",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, true, false, false, false, SdkKind::OpenVR, ControllerKind::Unknown}},
        {"name containing Oculus Quest",
         "",
         "Oculus Quest 2",
         "",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, true, false, false, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"OpenVR runtime in any case",
         "Valve",
         "Index",
         "OPENVR Display",
         "L",
         "R",
         120,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::OpenVR, ControllerKind::Unknown}},
        {"Oculus runtime",
         "",
         "Head",
         "Oculus",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {true, false, false, false, false, SdkKind::OculusSDK, ControllerKind::OculusTouch}},
        {"oculus inside the runtime name",
         "",
         "Head",
         "Link oculus bridge",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {true, false, false, false, false, SdkKind::Unknown, ControllerKind::OculusTouch}},
        {"HTC headset",
         "HTC",
         "Vive MV",
         "OpenVR Display",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, false, true, false, false, SdkKind::OpenVR, ControllerKind::Wand}},
        {"HTC runtime",
         "",
         "Head",
         "HTC Vive Runtime",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, false, true, false, false, SdkKind::Unknown, ControllerKind::Wand}},
        {"htc in lower case is not HTC",
         "",
         "Head",
         "htc runtime",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"Pico runtime",
         "",
         "Head",
         "PicoXR",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, false, false, true, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"pico in lower case is not Pico",
         "",
         "Head",
         "picoxr",
         "L",
         "R",
         90,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"Pico source",
         "",
         "Head",
         "",
         "L",
         "R",
         90,
         InputSourceKind::Pico,
         {false, false, false, true, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"Knuckles wins even on an Oculus headset",
         "Oculus",
         "Rift S",
         "Oculus",
         "L",
         "OpenVR Controller(Knuckles Right) - Right",
         90,
         InputSourceKind::XRInput,
         {true, false, false, false, true, SdkKind::OculusSDK, ControllerKind::Knuckles}},
        {"Knuckles only on the left hand",
         "",
         "Head",
         "OpenVR Display",
         "Knuckles Left",
         "Wand",
         90,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::OpenVR, ControllerKind::Unknown}},
        {"no runtime and no maker",
         "",
         "",
         "",
         "",
         "",
         90,
         InputSourceKind::XRInput,
         {false, false, false, false, false, SdkKind::Unknown, ControllerKind::Unknown}},
        {"WebXR detects nothing",
         "Oculus",
         "Oculus Quest",
         "Oculus",
         "L",
         "Knuckles",
         72,
         InputSourceKind::WebXR,
         {false, false, false, false, false, SdkKind::Unknown, ControllerKind::None}},
    };
    for (const auto& c : cases) {
        Restart();
        // Starts from a complete preset and replaces only the names and the rate, so a row's
        // result comes from the values written in it.
        RigSetup setup = SimulatedXR::Preset(DeviceFamily::OculusTouchOpenXR);
        setup.head.manufacturer = c.maker;
        setup.head.name = c.head;
        setup.runtimeName = c.runtime;
        setup.left.name = c.left;
        setup.right.name = c.right;
        setup.refreshRate = c.hz;
        SimulatedXR::CreateRig(setup);
        // No frame is stepped before the checks, so everything below must have been settled during
        // creation.
        const InputBridge* b = MakeBridgeWithSource(c.source);
        const Expect& e = c.expect;
        EXPECT_EQ(b->IsOculusDevice(), e.oculus) << c.name;
        EXPECT_EQ(b->IsOculusQuest(), e.quest) << c.name;
        EXPECT_EQ(b->IsHTCDevice(), e.htc) << c.name;
        EXPECT_EQ(b->IsPicoDevice(), e.pico) << c.name;
        EXPECT_EQ(b->IsValveIndexController(), e.index) << c.name;
        // Having both a pad and a stick goes with the Knuckles controllers, so this follows the
        // same expectation as the line above.
        EXPECT_EQ(b->SupportsBothTouchPadAndJoystick, e.index) << c.name;
        EXPECT_EQ(b->LoadedSDK(), e.sdk) << c.name;
        EXPECT_EQ(b->ConnectedControllerType, e.type) << c.name;
        // Touch sensing is reported by detection itself, whatever the hardware is called, so even
        // the row with empty names expects it.
        const bool detected = c.source != InputSourceKind::WebXR;
        EXPECT_EQ(b->SupportsIndexTouch, detected) << c.name;
        EXPECT_EQ(b->SupportsThumbTouch, detected) << c.name;
    }
}

// The event needs a connected controller with a name, on either hand. It fires again for the
// second controller, so listeners must be ready for more than one call.
TEST_F(InputBridgeDetectionTest, ControllerFoundOnceANameIsKnown) {
    int found = 0;
    const uint64_t token = InputBridge::OnControllerFound.Add([&] { ++found; });
    SimulatedRig& r = MakeRig(DeviceFamily::OculusTouchOpenXR);
    // Both controllers are gone before the bridge exists, so detection at creation finds no name
    // and the count stays at zero.
    SimulatedXR::Disconnect(r.left);
    SimulatedXR::Disconnect(r.right);
    const InputBridge* bridge = MakeBridge();
    EXPECT_EQ(found, 0);
    EXPECT_EQ(bridge->ConnectedControllerType, ControllerKind::Unknown);

    SimulatedXR::Connect(r.left);  // a left controller alone has a name too
    // The notification is handled inside Connect, so no step is needed before the count is read.
    EXPECT_EQ(found, 1);
    SimulatedXR::SetName(r.right, "OpenVR Controller(Knuckles Right) - Right");
    EXPECT_EQ(found, 1);  // renaming a disconnected device tells nobody
    SimulatedXR::Connect(r.right);
    EXPECT_EQ(found, 2);
    EXPECT_TRUE(bridge->IsValveIndexController());
    EXPECT_EQ(bridge->ConnectedControllerType, ControllerKind::Knuckles);
    // The event is static and the handler refers to a local variable. If it stayed registered, a
    // later event would write to a counter that no longer exists.
    InputBridge::OnControllerFound.Remove(token);
}

TEST_F(InputBridgeDetectionTest, DeviceNotificationsDetectAndAskForTheOriginWhateverTheSource) {
    // These two sources skip the XR layer by themselves, so whatever is detected here must come
    // from the notification.
    for (InputSourceKind source : {InputSourceKind::WebXR, InputSourceKind::None}) {
        Restart();
        SimulatedRig& r = MakeRig(DeviceFamily::HTCVive);
        // The headset is taken away first, so that connecting it later produces a device
        // notification.
        SimulatedXR::Disconnect(r.head);
        const InputBridge* bridge = MakeBridgeWithSource(source);
        Step(3);
        // Neither detection at creation nor the first frame's request talk to the XR layer here...
        EXPECT_EQ(bridge->ConnectedControllerType, ControllerKind::None) << static_cast<int>(source);
        EXPECT_TRUE(SimulatedXR::OriginRequests().empty()) << static_cast<int>(source);
        // ...but a device notification runs both.
        SimulatedXR::Connect(r.head);
        // Detection happens straight away within the notification, whereas the origin request
        // belongs to the routine and needs the steps below.
        EXPECT_TRUE(bridge->IsHTCDevice()) << static_cast<int>(source);
        EXPECT_EQ(bridge->ConnectedControllerType, ControllerKind::Wand) << static_cast<int>(source);
        Step(2);
        EXPECT_EQ(AcceptedRequests(), 1) << static_cast<int>(source);
    }
}

TEST_F(InputBridgeDetectionTest, TrackingOriginIsAppliedOnceAndNotAgain) {
    MakeRig(DeviceFamily::OculusQuest);
    MakeBridge();
    EXPECT_TRUE(SimulatedXR::OriginRequests().empty());  // the routine waits a frame first
    // Enough frames for the routine to get past its wait and ask once.
    Step(3);
    ASSERT_EQ(SimulatedXR::OriginRequests().size(), 1u);
    EXPECT_TRUE(SimulatedXR::OriginRequests()[0].accepted);
    EXPECT_EQ(SimulatedXR::OriginRequests()[0].mode, Origin::Floor);
    EXPECT_EQ(rig.input.GetTrackingOriginMode(), Origin::Floor);

    // Both of these start the routine again. It finds the origin already applied and ends without
    // asking, so the number of requests stays at one.
    PressR();
    SimulatedXR::ChangeConfiguration(rig.right);
    Step(3);
    EXPECT_EQ(SimulatedXR::OriginRequests().size(), 1u);
}

// Fifty tries at 0.1 s apart cover about 5 s. A subsystem that starts after 4.5 s is still picked
// up, but one that starts after 5.8 s comes too late and nothing is asked of it.
TEST_F(InputBridgeDetectionTest, TrackingOriginWaitsUpToFiftyTimesForASubsystemToRun) {
    const struct {
        float startAfter;  // seconds; the routine asks every 0.1 s
        bool accepted;
    } cases[] = {{0.05f, true}, {2.0f, true}, {4.5f, true}, {5.8f, false}, {8.0f, false}};
    for (const auto& c : cases) {
        Restart();
        RigSetup setup = SimulatedXR::Preset(DeviceFamily::OculusQuest);
        setup.inputSubsystemRunning = false;
        rig = SimulatedXR::CreateRig(setup);
        MakeBridge();
        StepSeconds(c.startAfter);
        // A subsystem that is not running is waited for and not asked, so not even a refused
        // request is on record.
        EXPECT_TRUE(SimulatedXR::OriginRequests().empty()) << c.startAfter;
        rig.input.Start();
        // Half a second spans several of the 0.1 s tries, so a routine that is still waiting is
        // sure to notice the start.
        StepSeconds(0.5f);
        EXPECT_EQ(AcceptedRequests(), c.accepted ? 1 : 0) << c.startAfter;
        if (c.accepted) continue;
        // Giving up does not mark the origin as applied, so the key begins a new round. The
        // subsystem is running by now, and three frames are enough.
        PressR();  // not applied yet: a new attempt starts
        Step(3);
        EXPECT_EQ(AcceptedRequests(), 1) << c.startAfter;
    }
}

// Whether the origin has been applied is checked when a routine starts and not again after its
// wait. Two routines that wait side by side therefore both ask, and that is accepted behaviour
// here.
TEST_F(InputBridgeDetectionTest, RequestsUnderWayEachAskAndLaterOnesEndAtOnce) {
    RigSetup setup = SimulatedXR::Preset(DeviceFamily::OculusQuest);
    setup.inputSubsystemRunning = false;
    rig = SimulatedXR::CreateRig(setup);
    MakeBridge();
    Step(2);  // the first frame's request now waits for the subsystem
    SimulatedXR::ChangeConfiguration(rig.right);
    Step(2);  // and so does the notification's
    rig.input.Start();
    StepSeconds(0.3f);
    // Both were past the check before either succeeded, so both ask.
    EXPECT_EQ(AcceptedRequests(), 2);
    // This routine starts after a success, so it stops at the first check and adds no request.
    PressR();
    Step(3);
    EXPECT_EQ(SimulatedXR::OriginRequests().size(), 2u);
}

TEST_F(InputBridgeDetectionTest, TrackingOriginMessagesPerSubsystem) {
    // Only a headset is added and no input subsystem, which leads to the first of the three
    // messages.
    SimulatedXR::AddDevice(SimulatedXR::HeadSetup(DeviceFamily::OculusQuest));
    MakeBridge();
    Step(2);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "No subsystems detected. Unable to set Tracking Origin to Floor"));

    // The four subsystems stand for one that lacks the mode, one that offers it but refuses, and
    // two that accept. The second one that accepts shows whether the pass goes on after a success.
    const XRInputSubsystem deviceOnly = SimulatedXR::AddInputSubsystem(Origin::Device, true);
    const XRInputSubsystem refusing = SimulatedXR::AddInputSubsystem(Origin::Floor | Origin::Device, true);
    const XRInputSubsystem accepting = SimulatedXR::AddInputSubsystem(Origin::Floor, true);
    const XRInputSubsystem late = SimulatedXR::AddInputSubsystem(Origin::Floor, true);
    SimulatedXR::RefuseTrackingOrigin(refusing, true);
    // The first attempt applied nothing, so the key may start another one that now sees all four.
    PressR();
    Step(2);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No support for mode Floor"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Failed to set TrackingOriginMode to Floor"));
    // A success does not end the pass: every capable subsystem is asked.
    std::vector<uint64_t> asked;
    for (const OriginRequest& r : SimulatedXR::OriginRequests()) asked.push_back(r.subsystem.Id());
    // The subsystem without floor support is passed over with a message and never asked. The
    // refusing one counts as asked, and the order is that in which they were added.
    EXPECT_EQ(asked, (std::vector<uint64_t>{refusing.Id(), accepting.Id(), late.Id()}));
    EXPECT_EQ(deviceOnly.GetTrackingOriginMode(), Origin::Device);
    EXPECT_EQ(late.GetTrackingOriginMode(), Origin::Floor);
}

TEST_F(InputBridgeDetectionTest, NoOriginRequestForTheEmptyModeOrWithoutXR) {
    // Each row changes one setting and leaves the other at a value that would lead to a request,
    // so either is enough to prevent it.
    const struct {
        Origin mode;
        InputSourceKind source;
    } cases[] = {{Origin::Unknown, InputSourceKind::XRInput}, {Origin::Floor, InputSourceKind::None}};
    for (const auto& c : cases) {
        Restart();
        MakeRig(DeviceFamily::OculusQuest);
        MakeBridge([&](InputBridge& b) {
            b.TrackingOrigin = c.mode;
            b.InputSource = c.source;
        });
        Step(3);
        EXPECT_TRUE(SimulatedXR::OriginRequests().empty()) << static_cast<int>(c.mode);
    }
}

TEST_F(InputBridgeDetectionTest, PhysicsStepFollowsTheRefreshRateWhenStillAtTheDefault) {
    // The new step is the time scale divided by the refresh rate, so 0.5 at 72 Hz gives about
    // 0.00694 s. A step of 0.019 or more is taken as the untouched default and replaced, while
    // 0.0189 counts as chosen and is kept. With a rate of 0 there is nothing to divide by, so a
    // fixed step is used.
    const struct {
        float step, hz, timeScale;
        bool check;
        float expected;
        bool warned;
    } cases[] = {
        {0.02f, 90, 1, true, 1.0f / 90.0f, true},
        {0.02f, 72, 0.5f, true, 0.5f / 72.0f, true},
        {0.02f, 0, 1, true, 0.0138889f, true},
        {0.02f, 0, 0.5f, true, 0.0138889f, true},  // an unknown rate ignores the time scale
        {0.019f, 120, 1, true, 1.0f / 120.0f, true},
        {0.05f, 90, 1, true, 1.0f / 90.0f, true},
        {0.0189f, 90, 1, true, 0.0189f, false},
        {0.02f, 90, 1, false, 0.02f, false},
        {0.02f, 90, 0, true, 0.02f, true},  // a zero step is refused, the old one kept
    };
    for (const auto& c : cases) {
        Restart();
        // The log outlives the world that Restart replaces, so without this the count below would
        // include warnings from earlier rows.
        log.Clear();
        MakeRig(DeviceFamily::OculusQuest);
        SimulatedXR::SetRefreshRate(c.hz);
        // The step, the rate and the time scale must all be in place before the bridge is made,
        // because it works the new step out from them.
        Time::SetFixedDeltaTime(c.step);
        Time::SetTimeScale(c.timeScale);
        MakeBridge([&](InputBridge& b) { b.CheckFixedDeltaTime = c.check; });
        Step();
        EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), c.expected) << c.step << " s, " << c.hz << " Hz";
        // The warning depends on the old step and not on whether a new one was set. The row with a
        // time scale of 0 warns, though its step of 0 is refused.
        EXPECT_EQ(log.Matching("physics step is still at the engine's default").size(), c.warned ? 1u : 0u)
            << c.step << " s, " << c.hz << " Hz";
    }
}

TEST_F(InputBridgeDetectionTest, QuitStopsTheSubsystemsThenDeinitialisesTheLoader) {
    // Shutting down takes both an active loader and a source that uses it. WebXR and None leave
    // even an active loader alone, and no row expects one call without the other.
    const struct {
        InputSourceKind source;
        bool loaderActive;
        std::vector<std::string> calls;
    } cases[] = {
        {InputSourceKind::XRInput, true, {"StopSubsystems", "DeinitializeLoader"}},
        {InputSourceKind::ActionInput, true, {"StopSubsystems", "DeinitializeLoader"}},
        {InputSourceKind::XRInput, false, {}},
        {InputSourceKind::WebXR, true, {}},
        {InputSourceKind::None, true, {}},
    };
    for (const auto& c : cases) {
        // A world that has quit can't be used for the next row.
        Restart();
        MakeRig(DeviceFamily::OculusQuest);
        SimulatedXR::SetLoaderActive(c.loaderActive);
        MakeBridgeWithSource(c.source);
        Step();
        Application::Quit();
        Step();
        // Quitting takes effect in the step after the call. If it had not happened, the rows that
        // expect no calls would pass for the wrong reason.
        ASSERT_TRUE(world->HasQuit());
        EXPECT_EQ(SimulatedXR::LoaderCalls(), c.calls) << static_cast<int>(c.source);
    }
}

TEST(XRDisplayCheckTest, DescribedAndRunningDisplays) {
    // This test uses no fixture and needs a world of its own for the simulated subsystems.
    World world;
    // The flags are static and may hold what an earlier test left, so they are refreshed before
    // the first check.
    XRDisplayCheck::Refresh();
    EXPECT_FALSE(XRDisplayCheck::displayDescribed);
    EXPECT_FALSE(XRDisplayCheck::displayRunning);
    // The display is added without being started, which separates the two flags: it is described
    // but not running.
    const XRDisplaySubsystem display = SimulatedXR::AddDisplaySubsystem(90, false);
    XRDisplayCheck::Refresh();
    EXPECT_TRUE(XRDisplayCheck::displayDescribed);
    EXPECT_FALSE(XRDisplayCheck::displayRunning);
    display.Start();
    // Refresh is not called after the start, and the stored flag was false a moment ago. The query
    // must therefore look at the display again and can't just return what was stored.
    EXPECT_TRUE(XRDisplayCheck::IsDisplayRunning());
    EXPECT_TRUE(XRDisplayCheck::HasDisplaySubsystem());
}

}  // namespace
}  // namespace tarn::test
