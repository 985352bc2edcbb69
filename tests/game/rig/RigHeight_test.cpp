/*
 * Tests three ways of fitting a player's size: an avatar scaled from a stored factor, a camera
 * height corrected by an offset, and a scale driven live by stick and keys. The fixtures build
 * their components between BeginBuild and EndBuild, so settings are in place before a component
 * starts. Stored preferences and simulated input feed the components, and the tests read back
 * transforms, offsets, haptic pulses and log lines.
 */
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefsKeys.h"
#include "game/rig/CalibratePlayerHeight.h"
#include "game/rig/PlayerScaler.h"
#include "game/rig/VRAutoApplyScale.h"
#include "tests/game/rig/RigTest.h"
#include "tests/support/AnimTestUtil.h"

namespace tarn::test {
namespace {

// Runs during static initialisation, so the empty scene is known by name before a test asks for
// it.
const bool kCalibrationScene = SceneManager::RegisterScene("RigHeightCalibration", 961, [](Scene&) {});

class AutoScaleTest : public RigTest {
protected:
    // Stored preferences and headRotation must be set before this call, because the component does
    // its work when the build ends.
    VRAutoApplyScale* MakeAvatar(bool withHeadset = true) {
        MakeRig();
        world->BeginBuild(world->ActiveScene());
        GameObject* head = Make("CenterEyeAnchor");
        head->transform().SetPositionAndRotation(headAt, headRotation);
        avatar = Make("Avatar");
        avatar->transform().SetRotation(Quat::Euler(0.0f, -30.0f, 0.0f));
        auto* apply = avatar->AddComponent<VRAutoApplyScale>();
        if (withHeadset) apply->headset = &head->transform();
        apply->calibrationSceneName = "RigHeightCalibration";
        // Has to come before EndBuild(), since the pulses the tests count are sent there.
        SimulatedXR::ClearHaptics();
        world->EndBuild();
        return apply;
    }

    Vector3 headAt{0.4f, 1.7f, -0.3f};
    Quaternion headRotation = Quat::Euler(0.0f, 90.0f, 0.0f);  // looking along +x
    GameObject* avatar = nullptr;
};

TEST_F(AutoScaleTest, StoredFactorScalesPlacesAndTurnsTheAvatar) {
    Prefs::SetFloat(PrefsKeys::ScaleFactor, 1.2f);
    MakeAvatar();  // acts in its creation step, before any frame
    ExpectNear(avatar->transform().LocalScale(), Vector3(1.2f));
    // Takes x and z from the head but puts y at 0, so the avatar stands on the floor and does not
    // hang at eye height.
    ExpectNear(avatar->transform().Position(), Vector3(0.4f, 0.0f, -0.3f));
    // The avatar starts turned by -30 degrees, so facing +x can only come from the head's 90
    // degree yaw.
    ExpectNear(avatar->transform().Forward(), Vector3(1.0f, 0.0f, 0.0f));
    const auto& pulses = SimulatedXR::Haptics();
    ASSERT_EQ(pulses.size(), 2u);
    EXPECT_EQ(pulses[0].device, rig.left);
    EXPECT_EQ(pulses[1].device, rig.right);
    for (const HapticRecord& h : pulses) {
        EXPECT_EQ(h.channel, 0u);
        EXPECT_FLOAT_EQ(h.amplitude, 0.3f);
        EXPECT_FLOAT_EQ(h.duration, 0.1f);
    }
    EXPECT_EQ(log.Count("VRAutoApplyScale: Settings Applied."), 1);
    Step(2);
    EXPECT_NE(SceneManager::GetActiveScene().Name(), "RigHeightCalibration");
}

TEST_F(AutoScaleTest, LookingStraightDownKeepsTheRotation) {
    Prefs::SetFloat(PrefsKeys::ScaleFactor, 1.2f);
    // At 89 degrees down the level part of the view direction is only cos 89, about 0.017, too
    // short to give a heading. The position still follows the head.
    headRotation = Quat::Euler(89.0f, 90.0f, 0.0f);
    MakeAvatar();
    EXPECT_TRUE(SameRotation(avatar->transform().Rotation(), Quat::Euler(0.0f, -30.0f, 0.0f), 1e-3f));
    ExpectNear(avatar->transform().Position(), Vector3(0.4f, 0.0f, -0.3f));
}

TEST_F(AutoScaleTest, WithoutHeadsetOnlyScales) {
    Prefs::SetFloat(PrefsKeys::ScaleFactor, 0.9f);
    MakeAvatar(false);
    // Scale and haptics do not depend on the headset; the position and heading do.
    ExpectNear(avatar->transform().LocalScale(), Vector3(0.9f));
    ExpectNear(avatar->transform().Position(), Vector3(0.0f));
    EXPECT_EQ(SimulatedXR::Haptics().size(), 2u);
}

TEST_F(AutoScaleTest, MissingOrUnusableFactorSendsToCalibration) {
    const struct {
        const char* name;
        bool store;
        float factor;
        bool warns;
    } cases[] = {
        {"nothing stored", false, 0.0f, false}, {"zero", true, 0.0f, true}, {"negative", true, -1.0f, true}};
    for (const auto& c : cases) {
        FreshWorld();
        // Removes the factor stored by the case before, which would otherwise stand in for this
        // one.
        Prefs::DeleteAll();
        if (c.store) Prefs::SetFloat(PrefsKeys::ScaleFactor, c.factor);
        log.Clear();
        MakeAvatar();
        ExpectNear(avatar->transform().LocalScale(), Vector3(1.0f));
        EXPECT_TRUE(SimulatedXR::Haptics().empty()) << c.name;
        EXPECT_EQ(log.Count("VRAutoApplyScale: Settings Applied."), 0) << c.name;
        EXPECT_EQ(log.Matching("stored scale factor").size(), c.warns ? 1u : 0u) << c.name;
        // The change of scene takes effect as frames run, so it is checked after two steps.
        Step(2);
        EXPECT_EQ(SceneManager::GetActiveScene().Name(), "RigHeightCalibration") << c.name;
    }
}

class RigHeightTest : public RigTest {
protected:
    Tarn::CalibratePlayerHeight* MakeCalibration(
        const std::function<void(Tarn::CalibratePlayerHeight&)>& set = {}) {
        world->BeginBuild(world->ActiveScene());
        Floor();
        GameObject* player = Rig();
        auto* c = player->AddComponent<Tarn::CalibratePlayerHeight>();
        // Runs before the build ends, so options read at the start, such as CalibrateOnStart,
        // still count.
        if (set) set(*c);
        world->EndBuild();
        return c;
    }
};

TEST_F(RigHeightTest, OffsetBringsTheCameraToTheDesiredHeight) {
    Tarn::CalibratePlayerHeight* c = MakeCalibration();
    Controller().CharacterControllerYOffset = 0.02f;
    Head().SetLocalPosition(Vector3(0.0f, 1.72f, 0.0f));
    Step();
    // The calibration at the start waits a little, so after one frame the offset is untouched.
    EXPECT_FLOAT_EQ(Controller().CharacterControllerYOffset, 0.02f);
    StepSeconds(0.1f);
    // The desired height here is 1.65, and 1.65 - 1.72 = -0.07. The earlier offset of 0.02 plays
    // no part in the sum.
    EXPECT_NEAR(Controller().CharacterControllerYOffset, -0.07f, 1e-5f);
    EXPECT_NEAR(c->GetCurrentPlayerHeight(), 1.72f, 1e-5f);
    c->CalibrateHeight();  // replaces, does not add
    EXPECT_NEAR(Controller().CharacterControllerYOffset, -0.07f, 1e-5f);
    c->ResetPlayerHeight();
    // Goes back to the offset from before the first calibration, although a second one has run
    // since.
    EXPECT_FLOAT_EQ(Controller().CharacterControllerYOffset, 0.02f);
}

TEST_F(RigHeightTest, ResetBeforeAnyCalibrationGivesZero) {
    Tarn::CalibratePlayerHeight* c =
        MakeCalibration([](Tarn::CalibratePlayerHeight& cal) { cal.CalibrateOnStart = false; });
    Controller().CharacterControllerYOffset = 0.3f;
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Controller().CharacterControllerYOffset, 0.3f);
    c->ResetPlayerHeight();
    // With no calibration there is no remembered offset, so a reset gives 0 and does not keep the
    // 0.3.
    EXPECT_EQ(Controller().CharacterControllerYOffset, 0.0f);
}

TEST_F(RigHeightTest, ActionRecalibratesUntilTheComponentIsGone) {
    InputAction action("Calibrate", InputActionType::Button, "<Keyboard>/c");
    Tarn::CalibratePlayerHeight* c = MakeCalibration([&](Tarn::CalibratePlayerHeight& cal) {
        cal.CalibrateOnStart = false;
        cal.CalibrateHeightAction = action;
        cal.DesiredPlayerHeight = 1.9f;
    });
    Head().SetLocalPosition(Vector3(0.0f, 1.6f, 0.0f));
    Step();
    EXPECT_NE(Controller().CharacterControllerYOffset, 0.3f);
    SimulatedInput::PressKey(KeyCode::C);
    Step();
    SimulatedInput::ReleaseKey(KeyCode::C);
    // 1.9 - 1.6 = 0.3, applied by the key press.
    EXPECT_NEAR(Controller().CharacterControllerYOffset, 0.3f, 1e-5f);

    Destroy(c);
    // Lets the destruction finish before the key is pressed again.
    Step();
    Controller().CharacterControllerYOffset = 0.0f;
    SimulatedInput::PressKey(KeyCode::C);
    Step();  // with a handler left behind this would reach a destroyed component
    SimulatedInput::ReleaseKey(KeyCode::C);
    EXPECT_EQ(Controller().CharacterControllerYOffset, 0.0f);
}

TEST_F(RigHeightTest, WithoutAControllerNothingChanges) {
    world->BeginBuild(world->ActiveScene());
    auto* c = Make("Lone")->AddComponent<Tarn::CalibratePlayerHeight>();
    world->EndBuild();
    StepSeconds(0.2f);
    EXPECT_EQ(c->GetCurrentPlayerHeight(), 0.0f);
    // These two calls have no controller to write to, so the test is that they return.
    c->CalibrateHeight(2.0f);
    c->ResetPlayerHeight();
}

class ScalerTest : public RigTest {
protected:
    Tarn::PlayerScaler* MakeScaler(float scale) {
        world->BeginBuild(world->ActiveScene());
        target = Make("Body");
        auto* s = Make("Scaler")->AddComponent<Tarn::PlayerScaler>();
        s->ScaleObjects = {&target->transform()};
        s->Scale = scale;
        world->EndBuild();
        return s;
    }
    GameObject* target = nullptr;
};

TEST_F(ScalerTest, StickAndKeysScaleWithinLimits) {
    // The scale changes by 1 per second once the stick passes 0.5, and stays within 0.1 and 2. Two
    // seconds down from 1.0 would give -1.0 and stops at 0.1; half a second up from 1.9 would give
    // 2.4 and stops at 2. When both directions are asked for, shrinking wins.
    const struct {
        const char* name;
        float start;
        float stick;
        std::vector<KeyCode> keys;
        float seconds;
        float expected;
    } cases[] = {
        {"stick at -0.5", 1.0f, -0.5f, {}, 0.5f, 1.0f},
        {"stick at 0.5", 1.0f, 0.5f, {}, 0.5f, 1.0f},
        {"down 2 s", 1.0f, -0.9f, {}, 2.0f, 0.1f},
        {"up 0.5 s", 1.9f, 0.9f, {}, 0.5f, 2.0f},
        {"J 0.3 s", 1.0f, 0.0f, {KeyCode::J}, 0.3f, 1.3f},
        {"H with J", 1.0f, 0.0f, {KeyCode::H, KeyCode::J}, 0.3f, 0.7f},
        {"stick down with J", 1.0f, -0.9f, {KeyCode::J}, 0.3f, 0.7f},
    };
    for (const auto& c : cases) {
        FreshWorld();
        Tarn::PlayerScaler* s = MakeScaler(c.start);
        bridge->RightThumbstickAxis = Vector2(0.0f, c.stick);
        for (const KeyCode k : c.keys) SimulatedInput::PressKey(k);
        StepSeconds(c.seconds);
        // Lets go of the keys so they do not act in the next case.
        for (const KeyCode k : c.keys) SimulatedInput::ReleaseKey(k);
        EXPECT_NEAR(s->Scale, c.expected, 0.02f) << c.name;
        ExpectNear(target->transform().LocalScale(), Vector3(s->Scale));
    }
}

TEST_F(ScalerTest, NeedsTheScenesBridge) {
    Destroy(&bridge->gameObject());
    Step();
    Tarn::PlayerScaler* s = MakeScaler(1.5f);
    SimulatedInput::PressKey(KeyCode::J);
    StepSeconds(0.3f);
    SimulatedInput::ReleaseKey(KeyCode::J);
    EXPECT_EQ(s->Scale, 1.5f);
    EXPECT_EQ(FindObjectOfType<Tarn::InputBridge>(), nullptr);  // none made on the way
    // The target keeps its own scale: without a bridge even the starting 1.5 is not passed on.
    ExpectNear(target->transform().LocalScale(), Vector3(1.0f));
}

}  // namespace
}  // namespace tarn::test
