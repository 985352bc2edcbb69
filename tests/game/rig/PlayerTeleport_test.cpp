/*
 * Drives a simulated tracked rig through the arc teleport and checks where the rig ends up and
 * what it shows on the way. The usual run is to stage a world, set the teleport's fields, step a
 * frame or two, push the stick, step while the arc is cast and drawn, then centre the stick and
 * read the rig. Line and marker lag the arc by one frame, so the number of steps between a push
 * and a check matters. The teleport's events are static and outlive a test, so handlers are
 * removed before the locals they capture go out of scope.
 */
#include <string>
#include <vector>
#include "game/grab/Grabbable.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "game/rig/InvalidTeleportArea.h"
#include "game/rig/TeleportDestination.h"
#include "tests/game/rig/RecordingFader.h"
#include "tests/game/rig/TrackedRigTest.h"

namespace tarn::test {

namespace {

using Tarn::PlayerTeleport;
using Tarn::TeleportControlType;

// Where the default aim lands: 30 degrees down from hand height, 10 m/s at the 0.02 s step.
constexpr float kLandingZ = 1.706f;

// Adds shorthand for the teleport's line and for obstacles placed around the spot where the
// default aim lands.
class PlayerTeleportTest : public TrackedRigTest {
protected:
    // On the floor plane, so y is 0; obstacles are placed relative to this point to sit in the way
    // of the arc or of the body.
    Vector3 Landing() const { return Vector3(0.0f, 0.0f, kLandingZ); }
    bool LineShown() const { return Teleport().TeleportLine->enabled(); }
    // Reads the near end of the line; the far end keeps an alpha of 0 and would not tell green
    // from red as clearly.
    Color LineColor() const { return Teleport().TeleportLine->startColor; }
    // A static box, with its layer.
    GameObject* Block(const Vector3& center, const Vector3& size, int layer = 0) {
        GameObject* b = Box("Block", center, size);
        b->layer = layer;
        return b;
    }
};

// Records the teleport's events and the fader's requests in one list.
struct TeleportJournal {
    // The handlers capture this, so a journal has to stay where it was built. A copy would share
    // the tokens, and its destructor would remove the handlers of the first one.
    TeleportJournal() {
        tokens[0] = PlayerTeleport::OnBeforeTeleportFade.Add([this] { seen.push_back("before fade"); });
        tokens[1] = PlayerTeleport::OnBeforeTeleport.Add([this] { seen.push_back("before teleport"); });
        tokens[2] = PlayerTeleport::OnAfterTeleport.Add([this] { seen.push_back("after teleport"); });
    }
    // The events are static, so a handler left behind would write into a dead journal at the next
    // teleport, for instance in the next round of a case loop.
    ~TeleportJournal() {
        PlayerTeleport::OnBeforeTeleportFade.Remove(tokens[0]);
        PlayerTeleport::OnBeforeTeleport.Remove(tokens[1]);
        PlayerTeleport::OnAfterTeleport.Remove(tokens[2]);
    }
    // Holds the three teleport events in the order they fire, plus whatever a test's own handlers
    // push; a RecordingFader keeps its requests in its own list.
    std::vector<std::string> seen;
    uint64_t tokens[3];
};

TEST_F(PlayerTeleportTest, AReleasedAimMovesTheRigOntoTheLandingWithItsFeetOnTheGround) {
    struct Case {
        const char* name;
        float groundTop;
    };
    const Case cases[] = {{"the floor", 0.0f}, {"a raised platform", 0.4f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        if (c.groundTop > 0.0f)
            Block(Vector3(0.0f, c.groundTop / 2.0f, 3.0f), Vector3(2.0f, c.groundTop, 5.0f));
        // The start is read after two frames, so anything the rig does on its first frames is not
        // counted as part of the teleport.
        Step(2);
        const Vector3 start = RigRoot().Position();
        // Without a delay the move happens in the release itself, so the landing can be read
        // straight after AimAndRelease.
        Teleport().TeleportDelay = 0.0f;
        AimAndRelease();
        const Vector3 landed = RigRoot().Position();
        // Comparing with the start cancels the height of the rig's root above its feet: on the
        // platform, a box 0.4 high centred at 0.2, the root has to rise by 0.4.
        EXPECT_NEAR(landed.y - start.y, c.groundTop, 0.002f);
        EXPECT_GT(landed.z - start.z, 1.0f);
        // It stays there: neither sinking into the ground nor dropping onto it.
        StepSeconds(0.5f);
        // The full distance is compared, so sideways drift fails the test as well as sinking or
        // dropping.
        EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), landed), 0.0f, 0.002f);
        EXPECT_TRUE(Controller().IsGrounded());
    }
}

TEST_F(PlayerTeleportTest, EachRuleAgainstALandingRefusesIt) {
    const Vector3 at = Landing();
    struct Case {
        const char* name;
        std::function<void()> build;
        bool valid;
    };
    // Returns a builder for a box 0.4 thick whose centre lies 0.2 under the landing, so its top
    // would pass through that point if it lay flat. The negative pitch lifts the far edge and
    // turns the top towards the rig. Above the box's centre the tilted top stands 0.2 / cos(angle)
    // high, about 0.31 at 50 degrees, which is clear of the floor at 0.2, so the arc meets the
    // ramp first.
    auto ramp = [this, at](float degrees) {
        return [this, at, degrees] {
            Block(at + Vector3(0.0f, -0.2f, 0.0f), Vector3(3.0f, 0.4f, 3.0f))
                ->transform()
                .SetRotation(Quat::Euler(-degrees, 0.0f, 0.0f));
        };
    };
    // Each row changes one thing about an otherwise valid landing. For the two clutter rows, count
    // from the near face: the box is 0.1 deep, so a centre 0.12 away starts 0.07 from the body's
    // axis and is refused, while 0.17 starts 0.12 away and passes. The radius checked therefore
    // lies between those two. The ceiling's underside is at 1.45.
    const Case cases[] = {
        {"open floor", [] {}, true},
        {"a slope of 50 degrees", ramp(50.0f), true},
        {"a slope of 70 degrees", ramp(70.0f), false},
        {"flat floor under a rig leaning 70 degrees",
         [this] {
             Controller().RotateCharacterWithCamera = false;
             // The lean is a roll about z, so a floor that is flat in the world is 70 degrees off
             // the rig's own up. The refusal shows that slope is measured against the rig and not
             // against the world.
             RigRoot().SetRotation(Quat::Euler(0.0f, 0.0f, 70.0f));
             // The leaning rig aims elsewhere; the arc must still end on the floor.
             AimLeft(80.0f);
         },
         false},
        {"a grabbable", [this, at] { Block(at, Vector3(1.0f, 0.1f, 1.0f))->AddComponent<Tarn::Grabbable>(); },
         false},
        {"an invalid teleport area",
         [this, at] { Block(at, Vector3(1.0f, 0.1f, 1.0f))->AddComponent<Tarn::InvalidTeleportArea>(); },
         false},
        {"something within the body's radius of the destination",
         [this, at] { Block(at + Vector3(0.0f, 1.0f, 0.12f), Vector3(0.1f, 0.1f, 0.1f)); }, false},
        {"something a body's radius and more away from the destination",
         [this, at] { Block(at + Vector3(0.0f, 1.0f, 0.17f), Vector3(0.1f, 0.1f, 0.1f)); }, true},
        {"a ceiling lower than the body",
         [this, at] { Block(at + Vector3(0.0f, 1.5f, 0.0f), Vector3(0.3f, 0.1f, 0.3f)); }, false},
        {"a trigger in the way counts for nothing",
         [this, at] {
             // Spans heights 0.75 to 1.25 right on the body's axis, where a solid box would be
             // refused like the clutter above.
             Block(at + Vector3(0.0f, 1.0f, 0.0f), Vector3(0.5f, 0.5f, 0.5f))
                 ->GetComponent<BoxCollider>()
                 ->isTrigger = true;
         },
         true},
        {"a layer the arc hits but one may not land on",
         [this, at] {
             // Layer bits 0 and 4, a mask of 17: the arc now stops at layer 4, but ValidLayers is
             // left alone, so stopping there is not a landing.
             Teleport().CollisionLayers = 1 | 1 << 4;
             Block(at, Vector3(1.0f, 0.1f, 1.0f), 4);
         },
         false},
        {"no valid layers at all", [this] { Teleport().ValidLayers = 0; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        Teleport().TeleportDelay = 0.0f;
        // Runs after Stage() because the builders change the staged rig and add boxes to its
        // world, and before the steps so that the first arc already meets them.
        c.build();
        Step(2);
        // Built anew for each case, so an event from an earlier case cannot make a refused landing
        // look accepted.
        TeleportJournal journal;
        Push(Vector2(0.0f, 1.0f));
        Step(3);
        // The line is drawn for a refused landing too; the marker is what tells the player whether
        // the spot is good.
        EXPECT_TRUE(LineShown());
        EXPECT_EQ(Marker().ActiveSelf(), c.valid);
        Push(Vector2(0.0f));
        Step(1);
        // With no delay an accepted release fires its events in this frame. A refused one must not
        // fire even the fade event, or the view would darken for a move that never comes.
        EXPECT_EQ(!journal.seen.empty(), c.valid);
        EXPECT_FALSE(LineShown());
        EXPECT_FALSE(Marker().ActiveSelf());
    }
}

// Whatever its slope, layer or clearance, a destination spot is a landing, on its own terms.
TEST_F(PlayerTeleportTest, ADestinationOnASteepWallIsValidAndSnapsTheMarker) {
    Stage();
    Teleport().TeleportDelay = 0.0f;
    // Lets the arc hit layer 4, which ValidLayers does not hold, so ordinary ground there would be
    // refused.
    Teleport().CollisionLayers = 1 | 1 << 4;
    GameObject* wall = Block(Landing() + Vector3(0.0f, 0.5f, -0.3f), Vector3(2.0f, 3.0f, 0.2f), 4);
    // Tips the wall's top towards the rig. The face the arc strikes then looks slightly downwards,
    // about 100 degrees from up, well past the 70 degrees refused for a ramp.
    wall->transform().SetRotation(Quat::Euler(-10.0f, 0.0f, 0.0f));
    GameObject* spotPose = Make("Spot pose");
    spotPose->transform().SetParent(&wall->transform(), false);
    spotPose->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.3f));
    // The component sits on the wall that the arc hits, while the place the player goes to is a
    // separate transform metres away.
    auto* spot = wall->AddComponent<Tarn::TeleportDestination>();
    GameObject* landing = Make("Landing");
    landing->transform().SetPosition(Vector3(3.0f, 1.0f + Tarn::kRigCapsuleSkin, 4.0f));
    spot->DestinationTransform = &landing->transform();
    int told = 0;
    spot->OnPlayerTeleported.AddListener([&] { ++told; });
    Block(Vector3(3.0f, 1.0f, 4.0f), Vector3(0.1f, 0.1f, 0.1f));  // clutter where the body goes

    Step(2);
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    EXPECT_TRUE(Marker().ActiveSelf());
    EXPECT_EQ(Teleport().DestinationObject.Get(), spot);
    // The marker takes the pose of the object holding the spot, neither the point where the arc
    // struck nor the pose the player will get.
    EXPECT_NEAR(Vec3::Distance(Marker().transform().Position(), wall->transform().Position()), 0.0f, 1e-5f);
    EXPECT_NEAR(Quat::Angle(Marker().transform().Rotation(), wall->transform().Rotation()), 0.0f, 0.01f);
    EXPECT_EQ(LineColor(), Color::Green());

    Push(Vector2(0.0f));
    Step(1);
    // The rig goes to DestinationTransform and not to the marker, which stands at the wall near z
    // = 1.4.
    EXPECT_NEAR(RigRoot().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(RigRoot().Position().z, 4.0f, 1e-4f);
    EXPECT_EQ(told, 1);
}

TEST_F(PlayerTeleportTest, TheStickLatchesAt075AndLetsGoAt025) {
    struct Frame {
        Vector2 stick;
        bool aiming;
    };
    struct Case {
        const char* name;
        TeleportControlType control;
        std::vector<Frame> frames;
    };
    // In the first case 0.75 on one axis starts the aim, and 0.5 on the other axis or -0.26 keeps
    // it, since one axis above 0.25 in size is enough. With both at 0.25 it ends. After that 0.5
    // does not start it again, but -0.75 does, because the sign is ignored.
    const Case cases[] = {
        {"rotate: either axis, absolute values",
         TeleportControlType::ThumbstickRotate,
         {{{0.0f, 0.74f}, false},
          {{0.0f, 0.75f}, true},
          {{0.5f, 0.0f}, true},
          {{0.0f, -0.26f}, true},
          {{0.25f, 0.25f}, false},
          {{0.0f, 0.5f}, false},
          {{-0.75f, 0.0f}, true},
          {{0.0f, 0.0f}, false}}},
        {"up: the signed vertical value",
         TeleportControlType::ThumbstickUp,
         {{{0.0f, -0.9f}, false},
          {{0.9f, 0.0f}, false},
          {{0.0f, 0.75f}, true},
          {{0.0f, 0.26f}, true},
          {{0.0f, 0.25f}, false},
          // Its release never lets the latch go: from now on a small push aims.
          {{0.0f, 0.3f}, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        Teleport().ControlType = c.control;
        // Far longer than the few frames of a case, so a release within the table cannot move the
        // rig while later frames are still being checked.
        Teleport().TeleportDelay = 10.0f;
        Step(1);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            // One push and one step per entry: whether a stick value between the two limits aims
            // depends on the frame before, so the entries cannot be reordered.
            Push(c.frames[i].stick);
            Step(1);
            EXPECT_EQ(Teleport().AimingTeleport(), c.frames[i].aiming) << "frame " << i;
        }
    }
}

TEST_F(PlayerTeleportTest, ButtonsAndStickClicksAimWhileHeld) {
    struct Case {
        const char* name;
        TeleportControlType control;
        Tarn::ControllerHand hand;
        // A function and not a device handle, so the device is picked from the rig that is staged
        // when the case runs, not when the table is built. Lambdas without captures convert to
        // this pointer type.
        InputDevice (*device)(const SimulatedRig&);
        InputFeatureUsage<bool> usage;
        bool aims;
    };
    auto left = [](const SimulatedRig& r) { return r.left; };
    auto right = [](const SimulatedRig& r) { return r.right; };
    // The stick click is read from the hand in HandSide, so a click on the other controller does
    // nothing. The B button is on the right controller and works although HandSide says left.
    const Case cases[] = {
        {"left stick click", TeleportControlType::ThumbstickDown, Tarn::ControllerHand::Left, left,
         CommonUsages::primary2DAxisClick, true},
        {"right stick click", TeleportControlType::ThumbstickDown, Tarn::ControllerHand::Right, right,
         CommonUsages::primary2DAxisClick, true},
        {"the other hand's click", TeleportControlType::ThumbstickDown, Tarn::ControllerHand::Left, right,
         CommonUsages::primary2DAxisClick, false},
        {"no hand clicks nothing", TeleportControlType::ThumbstickDown, Tarn::ControllerHand::None, left,
         CommonUsages::primary2DAxisClick, false},
        {"the B button", TeleportControlType::BButton, Tarn::ControllerHand::Left, right,
         CommonUsages::secondaryButton, true},
        {"no control", TeleportControlType::None, Tarn::ControllerHand::Left, right,
         CommonUsages::secondaryButton, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        Teleport().ControlType = c.control;
        Teleport().HandSide = c.hand;
        Teleport().TeleportDelay = 0.0f;
        // Gives the right hand the same 30 degree downward aim, so a teleport cast from that side
        // also carries the rig more than a metre.
        SimulatedXR::SetPose(rig.right, Vector3(0.0f, kHandHeight, 0.0f), Quat::Euler(30.0f, 0.0f, 0.0f));
        Step(1);
        const Vector3 start = RigRoot().Position();
        SimulatedXR::SetFeature(c.device(rig), c.usage, true);
        Step(3);
        EXPECT_EQ(Teleport().AimingTeleport(), c.aims);
        SimulatedXR::SetFeature(c.device(rig), c.usage, false);
        Step(1);
        EXPECT_FALSE(Teleport().AimingTeleport());
        // Ties movement to aiming in both directions: a press that aims must move the rig on
        // release, and one that does not must leave it in place.
        EXPECT_EQ(Vec3::Distance(RigRoot().Position(), start) > 1.0f, c.aims);
    }
}

TEST_F(PlayerTeleportTest, AnHTCHeadsetAimsWithTheStickClickInstead) {
    struct Case {
        const char* name;
        DeviceFamily family;
        TeleportControlType chosen, used;
    };
    const Case cases[] = {
        {"Vive, stick rotation", DeviceFamily::HTCVive, TeleportControlType::ThumbstickRotate,
         TeleportControlType::ThumbstickDown},
        {"Vive, B button kept", DeviceFamily::HTCVive, TeleportControlType::BButton,
         TeleportControlType::BButton},
        {"Quest, stick rotation kept", DeviceFamily::OculusQuest, TeleportControlType::ThumbstickRotate,
         TeleportControlType::ThumbstickRotate},
    };
    const std::string line = "HTC Device detected, switching Teleport Mode to Thumbstick Down";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The world is put together by hand so that the device family is chosen before the rig
        // exists and takes its first step.
        FreshWorld();
        // The log would otherwise keep the line from the first Vive case and break the two cases
        // that expect no switch.
        log.Clear();
        UseSimulatedRig(c.family);
        Floor();
        Tarn::PlayerRigOptions o;
        o.teleport = true;
        Rig(o);
        // Set before the first step, because the switch for the headset is made during that step
        // and replaces this field.
        Teleport().ControlType = c.chosen;
        Step(1);
        EXPECT_EQ(Teleport().ControlType, c.used);
        EXPECT_EQ(log.Contains(LogLevel::Info, line), c.used != c.chosen);
    }
}

TEST_F(PlayerTeleportTest, EmptyCollisionLayersFallBackToTheDefaultLayer) {
    // With no grounded layers the rig's builder leaves the arc nothing to collide with, which is
    // what sets off the fallback.
    Stage([](Tarn::PlayerRigOptions& o) { o.groundedLayers = 0; });
    // The fallback concerns CollisionLayers. ValidLayers is filled in by hand because with an
    // empty mask there no landing counts, whatever the arc hits.
    Teleport().ValidLayers = 1;
    Step(1);
    // Mask 1 is bit 0, the default layer.
    EXPECT_EQ(Teleport().CollisionLayers, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Teleport layer not set. Setting Default."));
    // Aiming proves that the arc really uses the new mask and finds the floor, beyond the field
    // having changed.
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    EXPECT_TRUE(Marker().ActiveSelf());
}

// The line and marker show the arc of the frame before, and the line forgives two bad arcs in a row.
TEST_F(PlayerTeleportTest, TheLineTurnsRedOnlyOnTheThirdInvalidArcWhileTheMarkerHidesAtOnce) {
    Stage();
    Step(1);
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    // The table below starts from a valid, green arc; without one its first row would mean
    // nothing.
    ASSERT_TRUE(Marker().ActiveSelf());
    AimLeft(-80.0f);  // into the sky: nothing to land on
    const struct {
        bool red, marker;
    } frames[] = {
        {false, true},   // shows the last valid arc; computes the first invalid one
        {false, false},  // one invalid arc
        {false, false},  // two
        {true, false},   // three
        {true, false},
    };
    for (size_t i = 0; i < std::size(frames); ++i) {
        Step(1);
        EXPECT_EQ(LineColor(), frames[i].red ? Color::Red() : Color::Green()) << "frame " << i;
        EXPECT_EQ(Marker().ActiveSelf(), frames[i].marker) << "frame " << i;
        // The far end stays transparent in both colours, so the line fades out along its length
        // whether or not the landing is good.
        EXPECT_FLOAT_EQ(Teleport().TeleportLine->endColor.a, 0.0f);
    }
    AimLeft(30.0f);
    // One frame casts the valid arc and the next one shows it. A single good arc is enough to turn
    // the line green, while red needs three bad ones.
    Step(2);
    EXPECT_EQ(LineColor(), Color::Green());
    EXPECT_TRUE(Marker().ActiveSelf());
}

TEST_F(PlayerTeleportTest, FewerThanTwoSegmentsDrawNothingAndLandNowhere) {
    // One point makes no line, and zero or a negative count must not reach the drawing as a
    // length.
    for (int segments : {1, 0, -3}) {
        SCOPED_TRACE(segments);
        Stage();
        Teleport().SegmentCount = segments;
        Teleport().TeleportDelay = 0.0f;
        Step(1);
        const Vector3 start = RigRoot().Position();
        Push(Vector2(0.0f, 1.0f));
        Step(3);
        // The line holds no points at all, so nothing from an earlier arc can stay on screen.
        EXPECT_EQ(Teleport().TeleportLine->PositionCount(), 0);
        EXPECT_FALSE(Marker().ActiveSelf());
        Push(Vector2(0.0f));
        Step(1);
        EXPECT_EQ(RigRoot().Position(), start);
    }
}

// The arc's length follows the launch speed: SimulationVelocity times a physics step's length, in real
// time while the game runs slowed (so slow motion keeps the arc), in game time otherwise.
TEST_F(PlayerTeleportTest, TheLaunchSpeedTakesTheUnscaledStepOnlyInSlowMotion) {
    struct Case {
        const char* name;
        float physicsStep, timeScale;
        float speed;  // m/s
    };
    // All speeds follow from a SimulationVelocity of 500. The normal step gives 500 * 0.02 = 10.
    // At half speed the step in real time is 0.02 / 0.5 = 0.04, which gives 20. At 0.95 the plain
    // step is used again, and so it is at 0, where dividing by the scale would be impossible.
    const Case cases[] = {
        {"normal time", 0.02f, 1.0f, 10.0f},
        {"a 72 Hz step", 1.0f / 72.0f, 1.0f, 500.0f / 72.0f},
        {"slowed to 0.5", 0.02f, 0.5f, 20.0f},
        {"slowed to 0.94", 0.02f, 0.94f, 10.0f / 0.94f},
        {"slowed to 0.95 counts as normal", 0.02f, 0.95f, 10.0f},
        {"paused", 0.02f, 0.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        // A level throw at up to 20 m/s flies farther than the default aim, so the arc needs
        // enough segments to reach the floor before they run out.
        Teleport().SegmentCount = 3000;
        // A level aim has no vertical speed at launch, which keeps the expected reach down to one
        // formula.
        AimLeft(0.0f);
        Time::SetFixedDeltaTime(c.physicsStep);
        Step(1);
        Time::SetTimeScale(c.timeScale);
        Push(Vector2(0.0f, 1.0f));
        // One frame to cast the arc and one to show it, since the marker is read below.
        Step(2);
        const Vector3 hand = Teleport().TeleportBeginTransform->Position();
        // Level from hand height: the flight lasts as long as a fall from there.
        const float reach = c.speed * Mathf::Sqrt(2.0f * hand.y / 9.81f);
        EXPECT_NEAR(Marker().transform().Position().z - hand.z, reach, 0.03f);
        // The time scale is global and would slow or pause the next case's staging. The check
        // above is an EXPECT, so this runs even when it fails.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(PlayerTeleportTest, TheTeleportRunsItsEventsAndFadesInOrder) {
    Stage();
    auto* fader = Head().gameObject().AddComponent<RecordingFader>();
    GameObject* spotHolder = Block(Landing(), Vector3(1.0f, 0.1f, 1.0f));
    auto* spot = spotHolder->AddComponent<Tarn::TeleportDestination>();
    // Uses the rig's own destination point, so the pad acts as a spot with an event to raise while
    // the rig still lands where the marker stands.
    spot->DestinationTransform = Teleport().TeleportDestination;
    // Registered before the two handlers below. Handlers run in the order they were added, so the
    // journal's own entry comes ahead of their findings.
    TeleportJournal journal;
    // Captured by reference and filled in after the first steps; the handlers read it only once
    // the teleport runs.
    Vector3 start;
    auto place = [&] { return Vec3::Distance(RigRoot().Position(), start) > 1.0f ? "moved" : "still"; };
    const uint64_t before = PlayerTeleport::OnBeforeTeleport.Add([&] { journal.seen.push_back(place()); });
    const uint64_t after = PlayerTeleport::OnAfterTeleport.Add([&] {
        journal.seen.push_back(place());
        // The capsule is expected to be off at this point, as it is disabled for the move and
        // comes back at the end of the same frame.
        journal.seen.push_back(Capsule()->enabled() ? "capsule on" : "capsule off");
    });
    spot->OnPlayerTeleported.AddListener([&] { journal.seen.push_back("spot told"); });

    Step(2);
    start = RigRoot().Position();
    // Drops requests the fader got while it started, so the list begins with the teleport's own.
    fader->requests.clear();
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    Push(Vector2(0.0f));
    Step(1);
    const int released = Time::FrameCount();
    // The fade's first request comes with the release; the rest wait for the delay.
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"before fade"}));
    EXPECT_EQ(fader->requests, (std::vector<std::string>{"fade in"}));
    EXPECT_FLOAT_EQ(fader->FadeInSpeed, 10.0f);
    int movedAt = 0;
    // Ends in the frame that adds the second entry. The limit of 60 frames makes a teleport that
    // never comes fail the checks below and not hang the run.
    while (journal.seen.size() == 1 && Time::FrameCount() < released + 60) {
        Step(1);
        movedAt = Time::FrameCount();
    }
    // The delay is 0.2 s, and the move can only fall on a whole frame, so up to one frame of
    // difference is allowed, plus a little for rounding.
    EXPECT_NEAR((movedAt - released) * kFrame, 0.2f, kFrame * 1.01f);
    EXPECT_EQ(journal.seen,
              (std::vector<std::string>{"before fade", "before teleport", "still", "after teleport", "moved",
                                        "capsule off", "spot told"}));
    EXPECT_EQ(fader->requests, (std::vector<std::string>{"fade in", "fade in", "fade out"}));
    EXPECT_TRUE(Capsule()->enabled()) << "back on at the end of the frame it moved in";
    // No frame has been stepped since the loop saw the move, so the current time is still the time
    // of the teleport.
    EXPECT_FLOAT_EQ(Controller().LastTeleportTime, Time::GameTime());
    PlayerTeleport::OnBeforeTeleport.Remove(before);
    PlayerTeleport::OnAfterTeleport.Remove(after);
}

// The rig's own fader, on the head: the view is black when the rig jumps and clear again soon after.
TEST_F(PlayerTeleportTest, TheRigsFaderCoversTheViewWhileTheRigMoves) {
    Stage([](Tarn::PlayerRigOptions& o) { o.screenFader = true; });
    auto* fader = Head().gameObject().GetComponent<Tarn::ScreenFader>();
    ASSERT_NE(fader, nullptr);
    // Clears the view first, so that the full opacity measured at the move can come from nothing
    // but the teleport's own fade.
    fader->DoFadeOut();
    StepSeconds(0.5f);
    ASSERT_FLOAT_EQ(SeenOpacity(Head()), 0.0f);
    // No opacity is negative, so this value survives only if the event never fires, and the check
    // then fails.
    float atMove = -1.0f;
    const uint64_t before = PlayerTeleport::OnBeforeTeleport.Add([&] { atMove = SeenOpacity(Head()); });
    AimAndRelease();
    // Longer than the 0.2 s delay, so the move has happened by now; the next wait leaves the fade
    // time to clear.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(atMove, 1.0f);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(SeenOpacity(Head()), 0.0f);
    PlayerTeleport::OnBeforeTeleport.Remove(before);
}

TEST_F(PlayerTeleportTest, WithoutADelayTheRigMovesInTheReleaseFrame) {
    Stage();
    Teleport().TeleportDelay = 0.0f;
    TeleportJournal journal;
    Step(2);
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    // Read after the aim and just before the release, so the distance belongs to the release frame
    // alone.
    const Vector3 start = RigRoot().Position();
    Push(Vector2(0.0f));
    Step(1);
    EXPECT_GT(RigRoot().Position().z - start.z, 1.0f);
    EXPECT_EQ(journal.seen, (std::vector<std::string>{"before fade", "before teleport", "after teleport"}));
    // Switching the capsule off for the move and on again both fit within this one frame.
    EXPECT_TRUE(Capsule()->enabled());
}

TEST_F(PlayerTeleportTest, TheHeadingFollowsTheMarkerUnlessRotationIsOffOrADestinationForcesIt) {
    struct Case {
        const char* name;
        bool allowRotation, forcedSpot;
        Vector2 stick;
        float heading;
        bool arrow;
    };
    // Headings run clockwise from straight ahead. The arrow is expected wherever the stick can
    // choose the heading, so it is hidden when rotation is off and when a spot dictates the
    // heading.
    const Case cases[] = {
        {"stick to the right turns the player right", true, false, {1.0f, 0.0f}, 90.0f, true},
        {"stick back and left", true, false, {-0.8f, -0.8f}, 225.0f, true},
        {"a centred push keeps the heading", true, false, {0.0f, 1.0f}, 0.0f, true},
        {"rotation off keeps the heading", false, false, {1.0f, 0.0f}, 0.0f, false},
        {"a destination forces its heading", false, true, {1.0f, 0.0f}, 135.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        Teleport().TeleportDelay = 0.0f;
        Teleport().AllowTeleportRotation = c.allowRotation;
        // Measured from the stick to straight up, the angle is 90 for a push to the right and -135
        // for back and left, which is the same heading as 225.
        AimLeft(30.0f, Vec2::SignedAngle(c.stick, Vector2(0.0f, 1.0f)));
        if (c.forcedSpot) {
            // Forty metres wide, so the arc lands on the pad whichever way the hand is turned.
            GameObject* pad = Block(Vector3(0.0f, 0.0f, 0.0f), Vector3(40.0f, 0.1f, 40.0f));
            auto* spot = pad->AddComponent<Tarn::TeleportDestination>();
            GameObject* pose = Make("Pose");
            pose->transform().SetPositionAndRotation(Vector3(1.0f, 1.001f, 1.0f),
                                                     Quat::Euler(0.0f, 135.0f, 0.0f));
            spot->DestinationTransform = &pose->transform();
            spot->ForcePlayerRotation = true;
        }
        Step(2);
        Push(c.stick);
        Step(4);
        ASSERT_TRUE(Marker().ActiveSelf());
        EXPECT_EQ(Teleport().DirectionIndicator->gameObject().ActiveSelf(), c.arrow);
        Push(Vector2(0.0f));
        Step(2);
        // DeltaAngle wraps around, so -135 matches 225 and a hair under 360 matches 0.
        EXPECT_NEAR(Mathf::DeltaAngle(Heading(), c.heading), 0.0f, 0.1f);
    }
}

TEST_F(PlayerTeleportTest, ARigidbodyRigIsMovedWithItsVelocityZeroed) {
    Stage([](Tarn::PlayerRigOptions& o) { o.controllerType = Tarn::MovementControllerType::Rigidbody; });
    auto friction = std::make_shared<PhysicMaterial>();
    Teleport().FrictionMaterial = friction;
    Teleport().TeleportDelay = 0.0f;
    // The material goes onto the rig's collider when the component is enabled, so a material set
    // afterwards needs this off and on to take effect.
    Teleport().SetEnabled(false);
    Teleport().SetEnabled(true);
    EXPECT_EQ(RigRoot().GetComponent<SphereCollider>()->material, friction);

    // Differs both from the speed given below and from the expected zero, so an event that never
    // fires cannot pass.
    Vector3 speedAfter{-1.0f};
    float offDestination = -1.0f;
    // The speed is given at the last moment before the move, so finding zero in the later event
    // proves that the teleport itself stopped the body.
    const uint64_t before =
        PlayerTeleport::OnBeforeTeleport.Add([&] { Body()->SetVelocity(Vector3(3.0f, 0.0f, 0.0f)); });
    const uint64_t after = PlayerTeleport::OnAfterTeleport.Add([&] {
        speedAfter = Body()->velocity();
        // Measured inside the event, before gravity or contacts can shift the body from the point.
        offDestination = Vec3::Distance(RigRoot().Position(), Teleport().TeleportDestination->Position());
    });
    Step(2);
    AimAndRelease();
    EXPECT_EQ(speedAfter, Vector3(0.0f));
    // Without a character capsule the rig's own transform goes to the destination point itself.
    EXPECT_NEAR(offDestination, 0.0f, 1e-5f);
    PlayerTeleport::OnBeforeTeleport.Remove(before);
    PlayerTeleport::OnAfterTeleport.Remove(after);
}

// A teleport asked for directly lands on no destination spot, whatever was aimed at before.
TEST_F(PlayerTeleportTest, ADirectTeleportTellsNoEarlierDestination) {
    Stage();
    Teleport().TeleportDelay = 0.0f;
    auto* spot = Block(Landing(), Vector3(1.0f, 0.1f, 1.0f))->AddComponent<Tarn::TeleportDestination>();
    spot->DestinationTransform = Teleport().TeleportDestination;
    int told = 0;
    spot->OnPlayerTeleported.AddListener([&] { ++told; });
    Step(2);
    Push(Vector2(0.0f, 1.0f));
    Step(2);
    ASSERT_EQ(Teleport().DestinationObject.Get(), spot);
    AimLeft(-80.0f);  // the arc leaves the spot without landing anywhere else
    // The release comes with the arc on empty sky, so nothing teleports, yet the spot stays
    // recorded. That leftover is what the direct teleport below must not notify.
    Step(2);
    Push(Vector2(0.0f));
    Step(1);
    ASSERT_EQ(Teleport().DestinationObject.Get(), spot);

    GameObject* target = Make("Target");
    target->transform().SetPositionAndRotation(Vector3(-2.0f, 1.0f, -3.0f), Quat::Euler(0.0f, 270.0f, 0.0f));
    Teleport().TeleportPlayerToTransform(target->transform());
    Step(1);
    // Covers both the failed release and the direct teleport, as the count runs from the start.
    EXPECT_EQ(told, 0);
    EXPECT_EQ(Teleport().DestinationObject.Get(), nullptr);
    EXPECT_NEAR(RigRoot().Position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(Mathf::DeltaAngle(Heading(), 270.0f), 0.0f, 0.1f);
}

TEST_F(PlayerTeleportTest, DisablingTeleportationHidesTheArcAndStopsAiming) {
    Stage();
    Step(1);
    Push(Vector2(0.0f, 1.0f));
    Step(3);
    ASSERT_TRUE(LineShown());
    Teleport().DisableTeleportation();
    // Checked without a step in between: hiding is part of the call and does not wait for the next
    // frame.
    EXPECT_FALSE(LineShown());
    EXPECT_FALSE(Marker().ActiveSelf());
    // The stick is still pushed forward here, so aiming stays off because teleporting is disabled
    // and not for want of input.
    Step(3);
    EXPECT_FALSE(Teleport().AimingTeleport());
    Teleport().EnableTeleportation();
    Step(1);
    // The held stick starts the aim again in the first frame after enabling; no new push is
    // needed.
    EXPECT_TRUE(Teleport().AimingTeleport());
}

// Sitting down fades the view in and back out through the same hooks.
TEST_F(PlayerTeleportTest, TheSeatFadesThroughTheTeleportHooks) {
    Stage();
    auto* fader = Head().gameObject().AddComponent<RecordingFader>();
    Step(1);
    fader->requests.clear();
    GameObject* seat = Make("Seat");
    Controller().AttachPlayerToSeat(&seat->transform());
    // Both requests are made within the call, as no frame is stepped. Clearing the list beforehand
    // removes what the fader did at its start.
    EXPECT_EQ(fader->requests, (std::vector<std::string>{"fade in", "fade out"}));
    // Sitting also switches the teleport off, so the stick cannot carry a seated player away.
    EXPECT_FALSE(Teleport().enabled());
}

// Each missing setting is reported once and only its own step is skipped.
TEST_F(PlayerTeleportTest, MissingSettingsAreReportedOnceAndTheirStepsSkipped) {
    struct Case {
        const char* name;
        std::function<void(PlayerTeleport&)> strip;
        const char* warning;
        bool lands;
    };
    // Each row clears one pointer and leaves the others set. The line is only a picture of the
    // arc, so losing it still lets the rig land; the other three are needed to land on plain
    // floor.
    const Case cases[] = {
        {"no line", [](PlayerTeleport& t) { t.TeleportLine = nullptr; },
         "PlayerTeleport has no TeleportLine; the arc is not drawn.", true},
        {"no marker", [](PlayerTeleport& t) { t.TeleportMarker = nullptr; },
         "PlayerTeleport has no TeleportMarker; it lands only on destination spots.", false},
        {"no destination point", [](PlayerTeleport& t) { t.TeleportDestination = nullptr; },
         "PlayerTeleport has no TeleportDestination; it lands only on destination spots.", false},
        {"no begin transform", [](PlayerTeleport& t) { t.TeleportBeginTransform = nullptr; },
         "PlayerTeleport has no begin transform for its hand; no arc is cast.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        log.Clear();
        Teleport().TeleportDelay = 0.0f;
        // Runs before the first step, so the component meets the gap from its first frame on.
        c.strip(Teleport());
        Step(2);
        const Vector3 start = RigRoot().Position();
        AimAndRelease();
        // The second try meets the same gap again, which would add a second warning if the first
        // were not remembered.
        AimAndRelease();
        EXPECT_EQ(log.Count(c.warning), 1);
        EXPECT_EQ(Vec3::Distance(RigRoot().Position(), start) > 1.0f, c.lands);
    }
}

TEST_F(PlayerTeleportTest, WithoutAPlayerControllerTheRigItselfMovesUncorrected) {
    FreshWorld();
    UseSimulatedRig();
    Floor();
    // Components added before EndBuild() start there, so all the fields below are set by the time
    // the teleport first reads them.
    world->BeginBuild(world->ActiveScene());
    GameObject* body = Make("Body");
    GameObject* hand = Make("Hand", &body->transform());
    hand->transform().SetLocalPosition(Vector3(0.0f, 1.2f, 0.0f));
    hand->transform().SetLocalRotation(Quat::Euler(30.0f, 0.0f, 0.0f));
    GameObject* marker = Make("Marker");
    GameObject* point = Make("Point", &marker->transform());
    // The point is 1 m above the marker. With the marker on the floor and no height correction,
    // the body ends at y = 1, which is checked below.
    point->transform().SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    auto* teleport = body->AddComponent<PlayerTeleport>();
    teleport->TeleportBeginTransform = &hand->transform();
    teleport->TeleportMarker = marker;
    teleport->TeleportDestination = &point->transform();
    teleport->ValidLayers = 1;
    teleport->TeleportDelay = 0.0f;
    world->EndBuild();
    AimAndRelease();
    EXPECT_EQ(
        log.Count("PlayerTeleport has no player controller beside it; the landing height is not corrected."),
        1);
    EXPECT_NEAR(body->transform().Position().y, 1.0f, 0.01f);
    EXPECT_GT(body->transform().Position().z, 1.0f);
}

}  // namespace
}  // namespace tarn::test
