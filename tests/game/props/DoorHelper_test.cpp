/*
 * Moves a hinged door, a sliding door and a drawer sound through a simulated world and checks what
 * they measure, hold and play. The hinged door's tests write local rotations straight to the
 * transforms, run a frame, then read the helper's angle, the body's kinematic flag and the
 * one-shots alive. The drawer tests call the update method themselves and run no frames. Sound
 * counts are running totals only while the one-second clips live, so a counting test must stay
 * well under a second of world time.
 */
#include "game/props/DoorHelper.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/props/DrawerSound.h"
#include "game/props/SlidingDoorMover.h"
#include "tests/game/props/ControlTest.h"

namespace tarn::test {
namespace {

class DoorTest : public ControlTest {
protected:
    // A door shut at 180 degrees about Y, with a handle follower at rest and a bolt at local X 0.3.
    Tarn::DoorHelper* MakeDoor(const std::function<void(Tarn::DoorHelper&)>& settings = {}) {
        // The settings callback runs before EndBuild, so a lock or a handle rule is in place
        // before the door's first stepped frame.
        world->BeginBuild(world->ActiveScene());
        GameObject* frame = Make("Door Frame");
        GameObject* g = Make("Door", &frame->transform());
        g->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
        auto* body = g->AddComponent<Rigidbody>();
        body->useGravity = false;
        g->AddComponent<BoxCollider>()->size = Vector3(0.8f, 2.0f, 0.05f);
        GameObject* handle = Make("Handle Follower", &g->transform());
        // 270 degrees is the handle's rest angle. TurnHandle subtracts from it, so a turn of 10
        // leaves the handle at 260.
        handle->transform().SetLocalEulerAngles(Vector3(0.0f, 270.0f, 0.0f));
        GameObject* bolt = Make("Bolt", &g->transform());
        bolt->transform().SetLocalPosition(Vector3(0.3f, 0.1f, 0.02f));
        auto* door = g->AddComponent<Tarn::DoorHelper>();
        door->DoorOpenSound = Clip("Open");
        door->DoorCloseSound = Clip("Close");
        door->HandleFollower = &handle->transform();
        door->DoorLockTransform = &bolt->transform();
        if (settings) settings(*door);
        world->EndBuild();
        return door;
    }
    void Swing(Tarn::DoorHelper& door, float localY, int frames = 1) {
        door.transform().SetLocalEulerAngles(Vector3(0.0f, localY, 0.0f));
        Step(frames);
    }
    void TurnHandle(Tarn::DoorHelper& door, float degrees) {
        door.HandleFollower->SetLocalEulerAngles(Vector3(0.0f, 270.0f - degrees, 0.0f));
        Step();
    }
    Rigidbody& Body(Tarn::DoorHelper& door) { return *door.GetComponent<Rigidbody>(); }
};

TEST_F(DoorTest, MeasuresItsOpeningInWholeDegreesFromShut) {
    Tarn::DoorHelper* door = MakeDoor([](Tarn::DoorHelper& d) { d.DoorIsLocked = true; });
    // The expected angles fit a local Y that loses its fraction and is then measured from 180:
    // 179.5 becomes 179 and reads 1, 215.5 becomes 215 and reads 35. The lock holds the body at a
    // reading of 0; at 1 the locked door is already free to move.
    const struct {
        float localY, angle;
        bool held;
    } cases[] = {{180.5f, 0.0f, true}, {179.5f, 1.0f, false}, {150.5f, 30.0f, false}, {215.5f, 35.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.localY);
        Swing(*door, c.localY);
        EXPECT_EQ(door->angle, c.angle);
        EXPECT_EQ(Body(*door).isKinematic, c.held);
    }
}

TEST_F(DoorTest, TheBoltFollowsTheHandleAndAFarEnoughTurnFreesTheDoor) {
    Tarn::DoorHelper* door = MakeDoor([](Tarn::DoorHelper& d) { d.RequireHandleTurnToOpen = true; });
    Step();
    EXPECT_TRUE(Body(*door).isKinematic) << "a handle at rest holds the shut door";
    EXPECT_FLOAT_EQ(door->lockPos, 0.3f);
    // The bolt's travel is 0.025 * (55 / (55 - turn) - 1), capped at 0.025. A turn of 5 gives
    // 0.0025 and still holds the door, 10 gives about 0.0056 and frees it, and 27.5 reaches the
    // cap. At 55 the divisor is zero and at 70 it is negative; both must still read as fully
    // drawn.
    const struct {
        float turn, boltIn;
        bool held;
    } cases[] = {{5.0f, 0.025f * (55.0f / 50.0f - 1.0f), true},
                 {10.0f, 0.025f * (55.0f / 45.0f - 1.0f), false},
                 {27.5f, 0.025f, false},
                 {55.0f, 0.025f, false},
                 {70.0f, 0.025f, false},
                 {0.0f, 0.0f, true}};
    // The rows run in order on one door. The last returns the handle to rest, so it also checks
    // that the bolt slides back out and the door is held again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turn);
        TurnHandle(*door, c.turn);
        EXPECT_NEAR(door->DegreesTurned, c.turn, 1e-3f);
        EXPECT_NEAR(door->lockPos, 0.3f - c.boltIn, 1e-5f);
        EXPECT_NEAR(door->DoorLockTransform->LocalPosition().x, door->lockPos, 1e-6f);
        EXPECT_EQ(door->DoorLockTransform->LocalPosition().y, 0.1f);
        EXPECT_EQ(Body(*door).isKinematic, c.held);
    }
    EXPECT_NEAR(0.025f * (55.0f / 45.0f - 1.0f), 0.00556f, 1e-5f);
}

TEST_F(DoorTest, AHeldContinuousDoorComesBackContinuousDynamic) {
    // Both starting modes end in ContinuousDynamic: the mode from before the hold is not what
    // comes back.
    for (CollisionDetectionMode mode :
         {CollisionDetectionMode::Continuous, CollisionDetectionMode::ContinuousDynamic}) {
        Tarn::DoorHelper* door = MakeDoor([](Tarn::DoorHelper& d) { d.DoorIsLocked = true; });
        Body(*door).collisionDetectionMode = mode;
        Step();
        EXPECT_EQ(Body(*door).collisionDetectionMode, CollisionDetectionMode::ContinuousSpeculative);
        door->DoorIsLocked = false;
        Step();
        EXPECT_FALSE(Body(*door).isKinematic);
        EXPECT_EQ(Body(*door).collisionDetectionMode, CollisionDetectionMode::ContinuousDynamic);
        DestroyImmediate(&door->gameObject());
    }
}

TEST_F(DoorTest, AShortSwingPlaysTheOpenSoundOnlyAndAWideOneBoth) {
    Tarn::DoorHelper* door = MakeDoor();
    Step();
    // This swing opens to 20 degrees at the widest (160), enough for the open sound but not to arm
    // the close sound. The next one reaches 40 (140), so its return to 1 degree (179.2) plays the
    // close sound too.
    for (float y : {175.0f, 168.0f, 160.0f, 170.0f, 178.5f, 180.0f}) Swing(*door, y);
    EXPECT_EQ(Sounds("Open"), 1);
    EXPECT_EQ(Sounds("Close"), 0);
    for (float y : {170.0f, 140.0f, 175.0f, 179.2f}) Swing(*door, y);
    EXPECT_EQ(Sounds("Open"), 2) << "re-armed by the shut door";
    EXPECT_EQ(Sounds("Close"), 1);
    // Five more frames at shut must not repeat the close sound.
    Swing(*door, 180.0f, 5);
    EXPECT_EQ(Sounds("Close"), 1);
}

TEST_F(DoorTest, ASlowShutDoorIsSettledDead) {
    Tarn::DoorHelper* door = MakeDoor();
    Step();
    // A small leftover spin on a shut door has to be gone after a single frame.
    Body(*door).SetAngularVelocity(Vector3(0.0f, 0.1f, 0.0f));
    Step();
    EXPECT_LT(Vec3::Magnitude(Body(*door).angularVelocity()), 1e-4f);
}

TEST_F(DoorTest, WithoutABodyItStillMeasuresAndWarnsOnce) {
    world->BeginBuild(world->ActiveScene());
    GameObject* g = Make("Bare Door");
    auto* door = g->AddComponent<Tarn::DoorHelper>();
    world->EndBuild();
    // Swing touches the transform alone, so it works on a door with no body. Three frames show
    // that the warning is not raised per frame.
    Swing(*door, 150.5f, 3);
    EXPECT_EQ(door->angle, 30.0f);
    EXPECT_EQ(Warnings("no rigid body"), 1);
}

TEST_F(DoorTest, ASlidingDoorGlidesToItsTarget) {
    world->BeginBuild(world->ActiveScene());
    GameObject* g = Make("Sliding Door", &Make("Track")->transform());
    g->transform().SetLocalPosition(Vector3(0.0f, 0.3f, 0.2f));
    auto* mover = g->AddComponent<Tarn::SlidingDoorMover>();
    world->EndBuild();
    mover->SetTargetPosition(0.5f);
    Step();
    // One frame covers a share of 5 * kFrame of the way to the target. The target is negated on X,
    // and the starting Y of 0.3 is dropped to zero.
    EXPECT_NEAR(g->transform().LocalPosition().x, -0.5f * 5.0f * kFrame, 1e-5f);
    EXPECT_EQ(g->transform().LocalPosition().y, 0.0f);
    // A frame of 0.2 seconds makes the share 5 * 0.2 = 1, so the door lands on its target instead
    // of only nearing it.
    world->StepFrames(1, 0.2f);
    EXPECT_FLOAT_EQ(g->transform().LocalPosition().x, -0.5f);
}

class DrawerTest : public ControlTest {
protected:
    Tarn::DrawerSound* MakeDrawer() {
        auto* drawer = Make("Drawer")->AddComponent<Tarn::DrawerSound>();
        drawer->DrawerOpenSound = Clip("Open");
        drawer->DrawerCloseSound = Clip("Close");
        return drawer;
    }
};

TEST_F(DrawerTest, TheFirstValuePlaysWhatItIsPast) {
    // The first value plays open when below 80 and close when above 20, so 50 plays both. The
    // comparisons are strict: 80 plays no open sound and 20 no close sound.
    const struct {
        float value;
        int open, close;
    } cases[] = {{50.0f, 1, 1}, {100.0f, 0, 1}, {0.0f, 1, 0}, {80.0f, 0, 1}, {20.0f, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Tarn::DrawerSound* drawer = MakeDrawer();
        drawer->OnDrawerUpdate(c.value);
        EXPECT_EQ(Sounds("Open"), c.open);
        EXPECT_EQ(Sounds("Close"), c.close);
        DestroyImmediate(&drawer->gameObject());
        // The one-shots are objects of their own and would be counted in the next row if they were
        // left alive.
        for (AudioSource* s : FindObjectsOfType<AudioSource>()) DestroyImmediate(&s->gameObject());
    }
}

TEST_F(DrawerTest, EachSoundReArmsOnlyAcrossItsOwnThreshold) {
    Tarn::DrawerSound* drawer = MakeDrawer();
    drawer->OnDrawerUpdate(100.0f);  // shut: the close sound, from the start
    drawer->OnDrawerUpdate(60.0f);   // pulled out
    EXPECT_EQ(Sounds("Open"), 1);
    drawer->OnDrawerUpdate(80.0f);  // at the threshold: no re-arm
    drawer->OnDrawerUpdate(70.0f);
    EXPECT_EQ(Sounds("Open"), 1);
    // 90 is past 80, so the open sound is armed again and the fall to 70 plays it. The close sound
    // works the same way around 20: it is armed at 10 and plays at 30.
    drawer->OnDrawerUpdate(90.0f);
    drawer->OnDrawerUpdate(70.0f);
    EXPECT_EQ(Sounds("Open"), 2);
    drawer->OnDrawerUpdate(10.0f);
    drawer->OnDrawerUpdate(30.0f);
    EXPECT_EQ(Sounds("Close"), 2);
}

}  // namespace
}  // namespace tarn::test
