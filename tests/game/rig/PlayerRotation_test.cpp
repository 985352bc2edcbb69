/*
 * Drives the rig's turning with simulated thumbsticks and checks the heading, the turn events and
 * the combined input value. Each case calls Stage() for a new rig, sets the sticks, then steps
 * frames, since input is read while stepping. A TurnJournal made after Stage() listens to the turn
 * events for that one case. Snap turns are judged frame by frame, smooth turns by the angle
 * covered in one second.
 */
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/rig/PlayerRotation.h"
#include "tests/game/rig/TrackedRigTest.h"

namespace tarn::test {
namespace {

using Tarn::PlayerRotation;
using Tarn::RotationMechanic;

// A standing rig on a floor that turns with the simulated right stick.
class PlayerRotationTest : public TrackedRigTest {
protected:
    void Stage() {
        TrackedRigTest::Stage([](Tarn::PlayerRigOptions& o) {
            o.teleport = false;
            o.playerRotation = true;
        });
    }
    PlayerRotation& Turning() const { return *RigRoot().GetComponent<PlayerRotation>(); }
    void Right(float x) { PushRight(Vector2(x, 0.0f)); }
    void Left(float x) { Push(Vector2(x, 0.0f)); }
};

// Notes each turn event with the heading the rig has when it is raised.
struct TurnJournal {
    // The events are static, so the journal hears turns from any rig. It keeps the returned ids
    // because removal needs them.
    explicit TurnJournal(const Transform& rig) : rig(rig) {
        before = PlayerRotation::OnBeforeRotate.Add([this] { Note("before"); });
        after = PlayerRotation::OnAfterRotate.Add([this] { Note("after"); });
    }
    // The handlers capture this journal, so they must be gone before it is; otherwise a turn in
    // the next case would call into a destroyed object.
    ~TurnJournal() {
        PlayerRotation::OnBeforeRotate.Remove(before);
        PlayerRotation::OnAfterRotate.Remove(after);
    }
    // The heading is read when the event fires and rounded to whole degrees, so "before 0"
    // followed by "after 45" proves one event precedes the turn and the other follows it.
    void Note(const char* what) { seen.push_back(Format("{0} {1:F0}", what, rig.EulerAngles().y)); }
    const Transform& rig;
    std::vector<std::string> seen;
    uint64_t before, after;
};

TEST_F(PlayerRotationTest, ASnapTurnComesOnceForEachCrossingOfTheThreshold) {
    struct Case {
        const char* name;
        std::vector<float> stick;     // from the component's first frame on
        std::vector<float> headings;  // after each frame
        std::vector<std::string> events;
    };
    // A turn of 45 degrees needs a stick value of at least 0.1 either way, after a frame that was
    // below it or on the other side. So 0.5 to -0.5 turns back without passing through rest, and
    // 0.05 between two pushes is enough to arm the second. The frame before the first counts as
    // rest.
    const Case cases[] = {
        {"pushed and held", {0.0f, 1.0f, 1.0f, 1.0f}, {0, 45, 45, 45}, {"before 0", "after 45"}},
        {"exactly 0.1 in the first frame", {0.1f, 0.1f}, {45, 45}, {"before 0", "after 45"}},
        {"just under the threshold", {0.099f, -0.099f}, {0, 0}, {}},
        {"straight across from 0.5 to -0.5",
         {0.5f, 0.5f, -0.5f, -0.5f},
         {45, 45, 0, 0},
         {"before 0", "after 45", "before 45", "after 0"}},
        {"left and held", {-1.0f, -1.0f}, {315, 315}, {"before 0", "after 315"}},
        {"flicked twice",
         {1.0f, 0.05f, 1.0f},
         {45, 45, 90},
         {"before 0", "after 45", "before 45", "after 90"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        TurnJournal journal(RigRoot());
        for (size_t i = 0; i < c.stick.size(); ++i) {
            Right(c.stick[i]);
            Step(1);
            // Comparing through the angle difference lets a heading of 359.999 match an expected
            // 0.
            EXPECT_NEAR(Mathf::DeltaAngle(Heading(), c.headings[i]), 0.0f, 0.01f) << "frame " << i;
        }
        EXPECT_EQ(journal.seen, c.events);
    }
}

TEST_F(PlayerRotationTest, SmoothTurningFollowsTheStickPastItsDeadZoneWithoutEvents) {
    struct Case {
        float stick;
        float degreesPerSecond;
    };
    // The rate is 40 degrees per second times the stick value, so -0.5 gives -20. A value of 0.1
    // already turns, while 0.05 falls in the dead zone.
    const Case cases[] = {{0.05f, 0.0f}, {0.1f, 4.0f}, {1.0f, 40.0f}, {-0.5f, -20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stick);
        Stage();
        Turning().RotationType = RotationMechanic::Smooth;
        TurnJournal journal(RigRoot());
        Right(c.stick);
        Step(1);
        const float start = Heading();
        StepSeconds(1.0f);
        EXPECT_NEAR(Mathf::DeltaAngle(start, Heading()), c.degreesPerSecond, 0.05f);
        EXPECT_TRUE(journal.seen.empty());
    }
}

// A later positive value wins over an earlier negative one of any size; an action breaks ties upward.
TEST_F(PlayerRotationTest, SeveralInputsCombineByASignedComparison) {
    // The two values change roles with the action flag. Without it they are the left and right
    // sticks, read in list order; with it, first is the right stick as an axis and second is the
    // left stick through the action.
    struct Case {
        const char* name;
        float first, second;
        bool action;
        float expected;
    };
    // Zero from a later source counts as no input, not as a larger number: -0.3 then nothing stays
    // -0.3, although 0 is greater. Likewise -0.7 replaces a plain 0 but not 0.5.
    const Case cases[] = {
        {"-0.9 then 0.2", -0.9f, 0.2f, false, 0.2f},
        {"0.5 then -0.7", 0.5f, -0.7f, false, 0.5f},
        {"nothing then -0.7", 0.0f, -0.7f, false, -0.7f},
        {"-0.3 then nothing", -0.3f, 0.0f, false, -0.3f},
        {"action alone", 0.0f, -0.4f, true, -0.4f},
        {"action at rest", -0.5f, 0.0f, true, -0.5f},
        {"action above the axis", -0.5f, -0.2f, true, -0.2f},
        {"action below the axis", 0.6f, 0.2f, true, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage();
        InputAction action("turn", InputActionType::Value, "<XRController>{LeftHand}/{primary2DAxis}");
        action.Enable();
        if (c.action) {
            // Only the right stick is listed, so the left stick can reach the result through the
            // action alone.
            Turning().inputAxis = {Tarn::InputAxis::RightThumbStickAxis};
            Turning().RotateAction = InputActionReference(action);
            Right(c.first);
            Left(c.second);
        } else {
            Turning().inputAxis = {Tarn::InputAxis::LeftThumbStickAxis, Tarn::InputAxis::RightThumbStickAxis};
            Left(c.first);
            Right(c.second);
        }
        Step(1);
        EXPECT_FLOAT_EQ(Turning().GetAxisInput(), c.expected);
    }
}

TEST_F(PlayerRotationTest, RecentlySnapTurnedHoldsForATenthOfASecond) {
    Stage();
    // Moves the clock well past a tenth of a second first, so the check does not depend on how the
    // time before any turn is counted.
    Step(30);
    EXPECT_FALSE(Turning().RecentlySnapTurned());
    Right(1.0f);
    Step(1);
    EXPECT_TRUE(Turning().RecentlySnapTurned());
    // A tenth of a second is 9 frames. Eight frames after the turn is 0.089 s and still recent;
    // two more make 0.111 s. The exact boundary is not tested.
    Step(8);
    EXPECT_TRUE(Turning().RecentlySnapTurned());
    Step(2);
    EXPECT_FALSE(Turning().RecentlySnapTurned());
}

TEST_F(PlayerRotationTest, WithoutInputNothingTurnsAndTheLastInputIsKept) {
    Stage();
    // Must come before the push: a single frame with input allowed and the stick at 1 would
    // already turn the rig.
    Turning().AllowInput = false;
    TurnJournal journal(RigRoot());
    Right(1.0f);
    StepSeconds(0.5f);
    EXPECT_NEAR(Heading(), 0.0f, 0.01f);
    EXPECT_TRUE(journal.seen.empty());
    // The held stick was never read, so allowing input again turns at once.
    Turning().AllowInput = true;
    Step(1);
    EXPECT_NEAR(Heading(), 45.0f, 0.01f);
}

}  // namespace
}  // namespace tarn::test
