/*
 * Checks the input and display subsystems, the tracking origin, the display refresh rate and body
 * tracking on their own, without the headset rig. Each test adds just the subsystems it needs
 * through SimulatedXR and then acts on the returned handles. Start decides much of the behaviour:
 * until a subsystem runs, it refuses an origin change and has no influence on the refresh rate.
 */
#include <limits>

#include "engine/xr/SimulatedXR.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using M = TrackingOriginModeFlags;

class XRSubsystemsTest : public WorldTest {};

TEST_F(XRSubsystemsTest, TrackingOriginTrySetSucceedsOrFails) {
    // A request succeeds only if the subsystem runs, the runtime does not refuse, and the request
    // is exactly one supported mode. Device | Floor fails even though both are supported, because
    // an origin can be only one of them.
    const struct {
        const char* what;
        M supported;
        bool running, refuse;
        M requested;
        bool accepted;
    } cases[] = {
        {"floor on a running subsystem", M::Device | M::Floor, true, false, M::Floor, true},
        {"device", M::Device | M::Floor, true, false, M::Device, true},
        {"not running yet", M::Device | M::Floor, false, false, M::Floor, false},
        {"unsupported mode", M::Device, true, false, M::Floor, false},
        {"unknown mode", M::Device | M::Floor, true, false, M::Unknown, false},
        {"two modes at once", M::Device | M::Floor, true, false, M::Device | M::Floor, false},
        {"runtime refuses", M::Device | M::Floor, true, true, M::Floor, false},
    };
    for (const auto& c : cases) {
        SimulatedXR::Reset();
        const XRInputSubsystem s = SimulatedXR::AddInputSubsystem(c.supported, c.running);
        SimulatedXR::RefuseTrackingOrigin(s, c.refuse);
        // Read before the request, so that a refused row can check that the mode stayed what it
        // was, without the table having to state the starting mode.
        const M before = s.GetTrackingOriginMode();
        EXPECT_EQ(s.TrySetTrackingOriginMode(c.requested), c.accepted) << c.what;
        EXPECT_EQ(s.GetTrackingOriginMode(), c.accepted ? c.requested : before) << c.what;
        // Refused requests are recorded as well as accepted ones. The Reset at the top of the pass
        // drops the requests of earlier rows, so exactly one is left.
        ASSERT_EQ(SimulatedXR::OriginRequests().size(), 1u);
        EXPECT_EQ(SimulatedXR::OriginRequests()[0].accepted, c.accepted);
        EXPECT_EQ(SimulatedXR::OriginRequests()[0].mode, c.requested);
    }
}

TEST_F(XRSubsystemsTest, SubsystemStartingLaterAcceptsTheOrigin) {
    const XRInputSubsystem s = SimulatedXR::AddInputSubsystem(M::Device | M::Floor, false);
    EXPECT_EQ(s.GetSupportedTrackingOriginModes(), M::Device | M::Floor);
    EXPECT_EQ(s.GetTrackingOriginMode(), M::Device);
    // Refused only because the subsystem has not started. The same request succeeds after Start,
    // so a caller has to try again later; the first request is not kept and applied.
    EXPECT_FALSE(s.TrySetTrackingOriginMode(M::Floor));
    s.Start();
    EXPECT_TRUE(s.Running());
    EXPECT_TRUE(s.TrySetTrackingOriginMode(M::Floor));
    EXPECT_EQ(s.GetTrackingOriginMode(), M::Floor);
    // A stale handle reads as nothing.
    SimulatedXR::Reset();
    EXPECT_FALSE(s.IsValid());
    EXPECT_FALSE(s.Running());
    EXPECT_FALSE(s.TrySetTrackingOriginMode(M::Floor));
}

TEST_F(XRSubsystemsTest, EnumeratesSubsystemsInCreationOrder) {
    const XRInputSubsystem a = SimulatedXR::AddInputSubsystem(M::Device, true);
    const XRInputSubsystem b = SimulatedXR::AddInputSubsystem(M::Floor, false);
    // Neither this display nor the second input subsystem is running, yet both are listed:
    // enumeration does not filter on the running state.
    const XRDisplaySubsystem d = SimulatedXR::AddDisplaySubsystem(72, false);
    std::vector<XRInputSubsystem> inputs;
    SubsystemManager::GetInputSubsystems(inputs);
    EXPECT_EQ(inputs, (std::vector<XRInputSubsystem>{a, b}));
    std::vector<XRDisplaySubsystem> displays;
    SubsystemManager::GetDisplaySubsystems(displays);
    EXPECT_EQ(displays, std::vector<XRDisplaySubsystem>{d});
    std::vector<XRDisplaySubsystemDescriptor> descriptors;
    SubsystemManager::GetDisplaySubsystemDescriptors(descriptors);
    EXPECT_EQ(descriptors.size(), 1u);
}

TEST_F(XRSubsystemsTest, ModeNamesForMessages) {
    EXPECT_EQ(ToString(M::Floor), "Floor");
    EXPECT_EQ(ToString(M::Unknown), "Unknown");
    // Combined flags are joined with a comma and a space.
    EXPECT_EQ(ToString(M::Device | M::Unbounded), "Device, Unbounded");
}

TEST_F(XRSubsystemsTest, RunningDisplayDrivesTheRefreshRate) {
    // The rate before any display exists is compared, not assumed, since it comes from the world's
    // own default.
    const float before = Time::DisplayRefreshRate();
    const XRDisplaySubsystem d = SimulatedXR::AddDisplaySubsystem(72, false);
    float hz = -1;
    EXPECT_FALSE(d.TryGetDisplayRefreshRate(hz));
    EXPECT_EQ(Time::DisplayRefreshRate(), before);  // not running: no say yet

    d.Start();
    EXPECT_TRUE(d.TryGetDisplayRefreshRate(hz));
    EXPECT_EQ(hz, 72);
    EXPECT_EQ(Time::DisplayRefreshRate(), 72);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A refused rate leaves the last good one, 72, in place and logs one line, so three bad values
    // give three lines. Zero is not among them, as it is a valid answer below.
    for (float bad : {-1.0f, nan, std::numeric_limits<float>::infinity()}) {
        EXPECT_FALSE(SimulatedXR::SetRefreshRate(bad));
        EXPECT_EQ(Time::DisplayRefreshRate(), 72);
    }
    EXPECT_EQ(log.Matching("refused").size(), 3u);
    EXPECT_TRUE(SimulatedXR::SetRefreshRate(0));  // a runtime that does not know its rate
    EXPECT_EQ(Time::DisplayRefreshRate(), 0);
}

TEST_F(XRSubsystemsTest, BodyTrackingAndFootPoses) {
    TrackerPose pose;
    EXPECT_FALSE(BodyTracking::IsActive());
    // Set while tracking is off, this pose is kept and becomes readable once tracking is switched
    // on.
    SimulatedXR::SetFootPose(FootSide::Left, Vector3(0.1f, 0, 0.2f), Quat::Euler(0, 30, 0));
    EXPECT_FALSE(BodyTracking::TryGetFootPose(FootSide::Left, pose));  // tracking off: no poses

    SimulatedXR::SetBodyTracking(true);
    EXPECT_TRUE(BodyTracking::IsActive());
    ASSERT_TRUE(BodyTracking::TryGetFootPose(FootSide::Left, pose));
    EXPECT_EQ(pose.position, Vector3(0.1f, 0, 0.2f));
    // The right foot was never given a pose, so active tracking alone does not make a foot
    // readable.
    EXPECT_FALSE(BodyTracking::TryGetFootPose(FootSide::Right, pose));

    SimulatedXR::ClearFootPose(FootSide::Left);
    EXPECT_FALSE(BodyTracking::TryGetFootPose(FootSide::Left, pose));
    SimulatedXR::SetBodyTracking(false);
    EXPECT_FALSE(BodyTracking::IsActive());
}

}  // namespace
}  // namespace tarn::test
