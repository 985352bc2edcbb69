/*
 * Checks that calibration fits a body avatar to the headset: scale from the two eye heights, floor
 * position and heading from the headset, then a stored factor, a status text and a pulse on both
 * controllers. The fixture builds rig, avatar and headset with known numbers before a test starts.
 * Some tests go through the left controller's secondary button and a world step, the others call
 * CalibrateAndSave directly. Stored prefs and recorded haptics are the evidence that a calibration
 * ran or was refused.
 */
#include "engine/anim/RigBuilder.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/body/VRCalibrationManager.h"
#include "game/flow/PrefsKeys.h"
#include "scenes/body/BodyAvatarBuilder.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class CalibrationTest : public WorldTest {
protected:
    void SetUp() override {
        MakeRig();
        world->BeginBuild(world->ActiveScene());
        avatar = Tarn::BuildBodyAvatar();
        // Eye height 1.5 against the headset's 1.6 gives a scale of 1.6 / 1.5 = 1.0667. The
        // headset is also pitched and off the floor, so a root that copied its whole pose would
        // show up.
        avatar.eyeLevel->SetLocalPosition(Vector3(0.0f, 1.5f, 0.0f));
        headset = Make("CenterEyeAnchor");
        headset->transform().SetPositionAndRotation(Vector3(0.3f, 1.6f, -0.4f),
                                                    Quat::Euler(10.0f, 90.0f, 0.0f));
        status = Make("Status")->AddComponent<Text>();
        calibration = Make("Calibration")->AddComponent<VRCalibrationManager>();
        calibration->headset = &headset->transform();
        calibration->avatarRoot = avatar.root;
        calibration->avatarEyeLevel = avatar.eyeLevel;
        calibration->statusText = status;
        world->EndBuild();
        Step();
        // Cleared after the first step, so the pulse counts in the tests start from zero.
        SimulatedXR::ClearHaptics();
    }

    void HoldButton(bool down) { SimulatedXR::SetFeature(rig.left, CommonUsages::secondaryButton, down); }

    Tarn::BodyAvatar avatar;
    GameObject* headset = nullptr;
    Text* status = nullptr;
    VRCalibrationManager* calibration = nullptr;
};

TEST_F(CalibrationTest, ButtonScalesPlacesStoresAndPulses) {
    // With the rig cleared first, IsBuilt further down can only be true if calibration built it
    // again.
    avatar.rigBuilder->Clear();
    HoldButton(true);
    Step();
    Transform& root = avatar.root->transform();
    ExpectNear(root.LocalScale(), Vector3(1.6f / 1.5f), 1e-4f);
    ExpectNear(root.Position(), Vector3(0.3f, 0.0f, -0.4f));
    EXPECT_TRUE(SameRotation(root.Rotation(), Quat::Euler(0.0f, 90.0f, 0.0f), 1e-2f));
    EXPECT_TRUE(avatar.rigBuilder->IsBuilt());
    EXPECT_NEAR(Prefs::GetFloat(PrefsKeys::ScaleFactor, 0.0f), 1.0667f, 1e-4f);
    EXPECT_EQ(status->text, "Calibrated: 1.07");
    const auto& pulses = SimulatedXR::Haptics();
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].device, rig.left);
    EXPECT_EQ(pulses[1].device, rig.right);
    for (const HapticRecord& h : pulses) {
        EXPECT_EQ(h.channel, 0u);
        EXPECT_FLOAT_EQ(h.amplitude, 0.5f);
        EXPECT_FLOAT_EQ(h.duration, 0.1f);
    }

    // Held, it measures again every frame; released, nothing more.
    headset->transform().SetPosition(Vector3(0.3f, 1.8f, -0.4f));
    // Rising to 1.8 gives 1.8 / 1.5 = 1.2: the new factor replaces the old one and is not
    // multiplied onto it.
    Step();
    EXPECT_NEAR(Prefs::GetFloat(PrefsKeys::ScaleFactor, 0.0f), 1.2f, 1e-4f);
    EXPECT_EQ(SimulatedXR::Haptics().size(), 4u);
    HoldButton(false);
    Step(3);
    EXPECT_EQ(SimulatedXR::Haptics().size(), 4u);
}

TEST_F(CalibrationTest, NoMeasurableHeightStoresNothing) {
    const struct {
        const char* name;
        float eye;
        float headsetY;
    } cases[] = {
        {"eye marker at 0.1", 0.1f, 1.6f},
        {"eye marker below", 0.05f, 1.6f},
        {"headset on the floor", 1.5f, 0.0f},
        {"headset below the floor", 1.5f, -0.2f},
    };
    for (const auto& c : cases) {
        // A refused run still resets this leftover 1.3 to 1 but leaves the position alone, so the
        // reset must come before the height check and the placement after it.
        avatar.root->transform().SetLocalScale(Vector3(1.3f));
        avatar.root->transform().SetPosition(Vector3(5.0f, 0.0f, 5.0f));
        avatar.eyeLevel->SetLocalPosition(Vector3(0.0f, c.eye, 0.0f));
        headset->transform().SetPosition(Vector3(0.3f, c.headsetY, -0.4f));
        calibration->CalibrateAndSave();
        ExpectNear(avatar.root->transform().LocalScale(), Vector3(1.0f));
        ExpectNear(avatar.root->transform().Position(), Vector3(5.0f, 0.0f, 5.0f));
        EXPECT_FALSE(Prefs::HasKey(PrefsKeys::ScaleFactor)) << c.name;
        EXPECT_EQ(status->text, "") << c.name;
        EXPECT_TRUE(SimulatedXR::Haptics().empty()) << c.name;
    }
}

TEST_F(CalibrationTest, LookingStraightDownKeepsTheRotation) {
    const Quaternion before = Quat::Euler(0.0f, 45.0f, 0.0f);
    avatar.root->transform().SetRotation(before);
    // The cosine of 85 degrees is about 0.087, too little to read a heading from. Only the turn is
    // dropped; scaling, placing and storing go ahead.
    headset->transform().SetRotation(Quat::Euler(85.0f, 0.0f, 0.0f));  // horizontal part under 0.1
    calibration->CalibrateAndSave();
    EXPECT_TRUE(SameRotation(avatar.root->transform().Rotation(), before, 1e-3f));
    ExpectNear(avatar.root->transform().Position(), Vector3(0.3f, 0.0f, -0.4f));
    EXPECT_TRUE(Prefs::HasKey(PrefsKeys::ScaleFactor));
}

TEST_F(CalibrationTest, MissingReferenceOrButtonDoesNothing) {
    calibration->avatarEyeLevel = nullptr;
    HoldButton(true);
    Step();
    EXPECT_FALSE(Prefs::HasKey(PrefsKeys::ScaleFactor));
    EXPECT_TRUE(SimulatedXR::Haptics().empty());

    // The reference is back and the button was last held down, so only the removed feature can
    // stop the calibration now.
    calibration->avatarEyeLevel = avatar.eyeLevel;
    SimulatedXR::RemoveFeature(rig.left, CommonUsages::secondaryButton.name);
    Step();
    EXPECT_FALSE(Prefs::HasKey(PrefsKeys::ScaleFactor));
}

}  // namespace
}  // namespace tarn::test
