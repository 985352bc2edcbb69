/*
 * Plays a revolver through a simulated right controller: trigger values, button presses and hand
 * spin go in, and the chamber index, the part angles, the loaded count and the sounds are read
 * back. The fixture puts a loaded revolver in the hand and can replace it in the middle of a test,
 * so table cases do not inherit each other's spent rounds. The cylinder, the hammer and the
 * spinner move in per-frame steps, so many expected angles are a number of steps times a rate.
 * Press itself uses up one frame, which those sums include.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/weapons/MagazineSlide.h"
#include "game/weapons/RaycastWeapon.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/WeaponSpinner.h"
#include "scenes/weapons/RevolverTemplates.h"
#include "tests/game/weapons/WeaponTest.h"

namespace tarn::test {
namespace {

using Tarn::Revolver;

// Degrees of a local angle read back in [0, 360), as signed.
float Signed(float degrees) {
    // For example, 337.5 becomes -22.5, while 180 stays as it is.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

class RevolverTest : public WeaponTest {
protected:
    // The base and the rig come first, because NewRevolver sets features on the rig's right
    // controller.
    void SetUp() override {
        WeaponTest::SetUp();
        MakeRig();
        Tarn::InputBridge::Instance()->CheckFixedDeltaTime = false;
        NewRevolver();
    }
    // A loaded revolver in the right hand; `extraChambers` empty wells join its cylinder.
    void NewRevolver(int extraChambers = 0) {
        // The old revolver and hand are destroyed before new ones are made. The gun and spinner
        // pointers are fetched again below, since the old ones point into the destroyed object.
        if (revolver) DestroyImmediate(&revolver->gameObject());
        if (hand) DestroyImmediate(&hand->gameObject());
        // The extra wells are added before the build closes, so that the revolver can count them
        // among its chambers.
        world->BeginBuild(world->ActiveScene());
        revolver = weapons::MakeRevolver();
        revolver->GetComponent<Rigidbody>()->useGravity = false;
        revolver->GetComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
        for (int i = 0; i < extraChambers; ++i)
            Make("Extra Chamber", revolver->CylinderTransform.Get())->AddComponent<Tarn::MagazineSlide>();
        GameObject* h = Make("RightHand");
        h->AddComponent<Rigidbody>()->isKinematic = true;
        hand = h->AddComponent<Tarn::Grabber>();
        hand->HandSide = Tarn::ControllerHand::Right;
        world->EndBuild();
        gun = revolver->GetComponent<Tarn::RaycastWeapon>();
        spinner = revolver->GetComponent<Tarn::WeaponSpinner>();
        // The grip is closed before the grab and left closed, so the hand goes on holding the
        // revolver through the steps that follow.
        SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 1.0f);
        Step();
        hand->GrabGrabbable(revolver->GetComponent<Tarn::Grabbable>());
        StepSeconds(0.25f);  // past the rate of fire and the hammer's rest after a shot
    }
    void Trigger(float v) { SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, v); }
    // The reading stays until it is set again, so tests put it back to zero themselves.
    void Spin(const Vector3& w) {
        SimulatedXR::SetFeature(rig.right, CommonUsages::deviceAngularVelocity, w);
    }
    // Pulls the trigger fully for a frame, then lets it rest at 0 for a quarter of a second.
    void Shoot() {
        Trigger(1.0f);
        Step();
        Trigger(0.0f);
        StepSeconds(0.25f);
    }
    // Holds the button down for one frame. The release is only set here and takes effect with the
    // caller's next step, so two presses need a step between them to count as separate.
    void Press(const InputFeatureUsage<bool>& button) {
        SimulatedXR::SetFeature(rig.right, button, true);
        Step();
        SimulatedXR::SetFeature(rig.right, button, false);
    }
    float ArmZ() const { return Signed(revolver->CylinderArm->LocalEulerAngles().z); }
    float CylinderZ() const { return revolver->CylinderTransform->LocalEulerAngles().z; }
    // One-shot sounds of that clip alive now.
    int Sounds(const std::string& clip) const {
        int n = 0;
        // The comparison adds 1 or 0. The clip is checked before its name is read, because a
        // source may have none.
        for (AudioSource* a : FindObjectsOfType<AudioSource>())
            n += a->gameObject().name == "SpatialAudio - Temp" && a->clip && a->clip->name == clip;
        return n;
    }
    int Loaded() const {
        int n = 0;
        for (const auto& holder : revolver->BulletInserts) n += holder && holder->HeldMagazine;
        return n;
    }

    Revolver* revolver = nullptr;
    Tarn::RaycastWeapon* gun = nullptr;
    Tarn::WeaponSpinner* spinner = nullptr;
    Tarn::Grabber* hand = nullptr;
};

TEST_F(RevolverTest, EachShotOrDryFireTurnsTheCylinderOneChamber) {
    // The step is a whole number of degrees: 360 / 6 is 60, and 360 / 7 is cut down to 51.
    const struct {
        int extra;
        int chambers;
        float step;
    } cases[] = {{0, 6, 60}, {1, 7, 51}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chambers);
        NewRevolver(c.extra);
        ASSERT_EQ(revolver->chamberCount, c.chambers);
        int shots = 0, clicks = 0;
        gun->onShootEvent.AddListener([&] { ++shots; });
        gun->onPlayedEmptyShotEvent.AddListener([&] { ++clicks; });
        for (int pull = 1; pull <= c.chambers + 1; ++pull) {
            Shoot();
            // One pull more than there are chambers tests the wrap: with seven chambers, pull 8 is
            // back at chamber 1 and 51 degrees.
            const int chamber = pull > c.chambers ? 1 : pull;
            EXPECT_EQ(revolver->currentChamber, chamber) << pull;
            // The remainder compares angles across the full turn. With six chambers the sixth pull
            // expects 360 but reads 0, and the remainder of -360 by 360 is 0.
            EXPECT_NEAR(std::remainder(CylinderZ() - c.step * static_cast<float>(chamber), 360.0f), 0.0f,
                        0.01f)
                << pull;
        }
        EXPECT_EQ(shots, 6);  // the rest were dry
        // Six rounds are loaded whatever the chamber count. Six chambers take 7 pulls with 1 dry,
        // and seven take 8 pulls with 2 dry.
        EXPECT_EQ(clicks, c.chambers + 1 - 6);
    }
}

TEST_F(RevolverTest, TheTriggerDrawsTheHammerOnlyOnceReArmed) {
    // The hammer follows the trigger at 45 degrees for a full pull, so 0.5 gives -22.5 and 0.3
    // gives -13.5.
    Trigger(0.5f);
    Step();
    EXPECT_NEAR(Signed(revolver->HammerTransform->LocalEulerAngles().x), -22.5f, 0.01f);
    Trigger(1.0f);
    Step();
    EXPECT_NEAR(Signed(revolver->HammerTransform->LocalEulerAngles().x), 0.0f, 0.01f);  // just shot
    Trigger(0.3f);
    // The wait outlasts the hammer's rest after a shot, so it is the missing re-arm that holds the
    // hammer at 0. Easing to 0.3 is not enough; the return to 0 below is what frees it.
    StepSeconds(0.3f);
    EXPECT_NEAR(Signed(revolver->HammerTransform->LocalEulerAngles().x), 0.0f, 0.01f);  // not yet re-armed
    Trigger(0.0f);
    Step();
    Trigger(0.3f);
    Step();
    EXPECT_NEAR(Signed(revolver->HammerTransform->LocalEulerAngles().x), -13.5f, 0.01f);
}

TEST_F(RevolverTest, TheCylinderSwingsOutAndInWithTheSafetyHoldersAndSecondHandTrigger) {
    struct Seen {
        bool moving, open, safety, grabbable, secondHand;
    };
    // Takes the five states in one go. The safety and the second hand's trigger belong to other
    // objects, which the revolver must switch in step with its cylinder.
    auto seen = [&] {
        return Seen{revolver->cylinderMoving, revolver->cylinderOpen, gun->SafetyOn,
                    revolver->BulletInserts[0]->CanGrabMagazine, revolver->SecondHandTrigger->enabled()};
    };
    auto expect = [](const Seen& s, const Seen& e, const char* state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(s.moving, e.moving);
        EXPECT_EQ(s.open, e.open);
        EXPECT_EQ(s.safety, e.safety);
        EXPECT_EQ(s.grabbable, e.grabbable);
        EXPECT_EQ(s.secondHand, e.secondHand);
    };
    expect(seen(), {false, false, false, false, true}, "closed");

    Press(CommonUsages::secondaryButton);
    EXPECT_EQ(Sounds("CylinderOpen"), 1);
    // The press has used one frame already, so ten more make the eleven steps expected below.
    Step(10);
    expect(seen(), {true, false, true, false, true}, "opening");
    // 360 degrees a second in end-of-frame steps, the first at the end of the press's frame.
    EXPECT_NEAR(ArmZ(), -11 * 360 * kFrame, 0.01f);
    // 90 degrees at 360 a second take a quarter of a second, which these 0.2 s complete together
    // with the frames already run.
    StepSeconds(0.2f);
    expect(seen(), {false, true, true, true, false}, "open");
    EXPECT_FLOAT_EQ(ArmZ(), -90.0f);

    Press(CommonUsages::secondaryButton);
    // While closing, the cylinder still counts as open, yet the cartridges are out of reach from
    // the start. The safety stays on until it is fully closed.
    expect(seen(), {true, true, true, false, false}, "closing");
    Step(5);
    // Seven steps: one at once, one at the end of the press's frame, and five from the step above.
    EXPECT_NEAR(ArmZ(), -90 + 7 * 720 * kFrame, 0.01f);  // 720 a second, the first step at once
    StepSeconds(0.15f);
    expect(seen(), {false, false, false, false, true}, "closed again");
    EXPECT_EQ(Sounds("CylinderClose"), 1);
    EXPECT_FLOAT_EQ(ArmZ(), 0.0f);
}

TEST_F(RevolverTest, AFlickPastTheThresholdOnTheChosenAxisClosesTheCylinder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One rule covers the table: the cylinder closes when the reading on the chosen axis is below
    // the threshold. With 10, a still hand at 0 closes it and 12 does not. With -5, 0 does not and
    // -6 does. A comparison with NaN is false, so that reading leaves it open.
    const struct {
        const char* name;
        float threshold;
        bool onX;
        Vector3 spin;
        bool closes;
    } cases[] = {
        {"default, a still hand", 10, false, {0, 0, 0}, true},
        {"default, a fast positive turn", 10, false, {0, 0, 12}, false},
        {"negative, a still hand", -5, false, {0, 0, 0}, false},
        {"negative, a fast negative turn", -5, false, {0, 0, -6}, true},
        {"negative on x, a turn about z", -5, true, {0, 0, -6}, false},
        {"negative on x, a turn about x", -5, true, {-6, 0, 0}, true},
        {"not a number", 10, false, {0, 0, nan}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewRevolver();
        revolver->FlickCloseMagnitude = c.threshold;
        revolver->UseAngularXForFlickClose = c.onX;
        Spin(c.spin);
        Press(CommonUsages::secondaryButton);
        // Opening takes 0.25 s and closing 0.125 s, so 0.6 s covers both and the cylinder must
        // have come to rest.
        StepSeconds(0.6f);
        EXPECT_EQ(revolver->cylinderOpen, !c.closes);
        EXPECT_FALSE(revolver->cylinderMoving);
        if (c.onX) {
            EXPECT_FLOAT_EQ(revolver->MagnitudeShower, c.spin.x);
        }
        Spin(Vector3(0.0f));
    }
}

// Two of the six rounds are fired first, leaving two spent cases and four live rounds. That makes
// the three outcomes 4, 0 and 6 distinct.
TEST_F(RevolverTest, OpenItEjectsEveryCartridgeOnButtonOneOrOnlySpentOnesByItself) {
    const struct {
        const char* name;
        bool autoEject;
        bool pressButton;
        int left;
    } cases[] = {
        {"auto-eject takes the two spent cases", true, false, 4},
        {"button 1 takes live rounds too", false, true, 0},
        {"open alone takes nothing", false, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewRevolver();
        revolver->AutoEjectEmptyShells = c.autoEject;
        Shoot();
        Shoot();
        Press(CommonUsages::secondaryButton);
        StepSeconds(0.4f);
        ASSERT_TRUE(revolver->cylinderOpen);
        if (c.pressButton) Press(CommonUsages::primaryButton);
        Step(2);
        EXPECT_EQ(Loaded(), c.left);
        // Reads as: without a button press the spinner must be still. With a press it may spin, so
        // nothing is asked of it.
        EXPECT_FALSE(spinner->IsSpinning() && !c.pressButton);
    }
}

TEST_F(RevolverTest, ButtonOneSpinsOnceAFullTurnEitherWayAndEndsUnturned) {
    // The sign of the hand's turn about x chooses the direction of the spin.
    for (float way : {1.0f, -1.0f}) {
        SCOPED_TRACE(way);
        NewRevolver();
        Spin(Vector3(way, 0, 0));
        Press(CommonUsages::primaryButton);
        ASSERT_TRUE(spinner->IsSpinning());
        Step(9);  // eleven steps of 8 degrees: the first at once, then one at the end of each frame
        const Quaternion turned = spinner->GraphicsTransform->LocalRotation();
        const Quaternion expected = Quat::AngleAxis(88.0f * way, Vector3(1, 0, 0));
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared.
        EXPECT_NEAR(std::abs(glm::dot(turned, expected)), 1.0f, 1e-4f);
        // Now 45 steps of 8 degrees have been made, a full 360, but the spin is not reported as
        // finished until one frame later.
        Step(34);
        EXPECT_TRUE(spinner->IsSpinning());
        Step();
        EXPECT_FALSE(spinner->IsSpinning());
        // A w of 1 or -1 means no rotation, so the turn leaves no drift behind.
        EXPECT_NEAR(std::abs(spinner->GraphicsTransform->LocalRotation().w), 1.0f, 1e-6f);
        Spin(Vector3(0.0f));
    }
    // Open, button 1 ejects and the spinner's own press still spins.
    Press(CommonUsages::secondaryButton);
    StepSeconds(0.4f);
    Press(CommonUsages::primaryButton);
    EXPECT_TRUE(spinner->IsSpinning());
    Step();
    EXPECT_EQ(Loaded(), 0);
}

TEST_F(RevolverTest, ARevolverWithoutItsArmWarnsOnceAndDoesNothing) {
    revolver->CylinderArm = nullptr;
    Press(CommonUsages::secondaryButton);
    Trigger(0.5f);
    // The missing arm is met on several frames and by two inputs, and must still give a single
    // warning.
    Step(3);
    EXPECT_FALSE(revolver->cylinderMoving || revolver->cylinderOpen);
    EXPECT_EQ(log.Matching("needs its RaycastWeapon and its CylinderArm").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
