/*
 * Checks the pause: which inputs toggle it, what stands still meanwhile, where the menu appears
 * and what happens when parts are absent. Input tests set a simulated key or stick and step a
 * frame so the press is read; the others call TogglePause directly, which takes effect at once.
 * Time scale, simulated input and recorded haptics are global, so tests reset or clear them where
 * an earlier round could leak in.
 */
#include "engine/input/Input.h"
#include "engine/xr/SimulatedXR.h"
#include "game/body/VRKickManager.h"
#include "tests/game/flow/ArenaTest.h"

namespace tarn::test {
namespace {

// Gives the press functions below access to the rig, since they receive the fixture only as a
// reference.
class GameManagerPauseTest : public ArenaTest {
public:
    SimulatedRig& Rig() { return rig; }
};

// The right controller's stick click, as the bridge reads it on the next frame.
void ClickRightStick(SimulatedRig& rig, bool down) {
    SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxisClick, down);
}

// Runs press, release, press, release for each input and expects one pause and one resume.
TEST_F(GameManagerPauseTest, KeyAndStickClickToggleThePause) {
    const struct {
        const char* name;
        std::function<void(GameManagerPauseTest&, bool)> press;
    } inputs[] = {
        {"P key", [](GameManagerPauseTest&, bool down) { SimulatedInput::SetKey(KeyCode::P, down); }},
        {"right stick", [](GameManagerPauseTest& t, bool down) { ClickRightStick(t.Rig(), down); }},
    };
    Arena a = BuildArena();
    Step();
    for (const auto& input : inputs) {
        Time::SetTimeScale(0.5f);
        // Drops pulses from the previous input, so that the two counted below come from this
        // round's two toggles.
        SimulatedXR::ClearHaptics();
        input.press(*this, true);
        Step();
        EXPECT_EQ(Time::TimeScale(), 0.0f) << input.name;
        EXPECT_TRUE(a.pauseCanvas->ActiveSelf()) << input.name;
        input.press(*this, false);
        Step(3);  // held or released, it pauses once per press
        EXPECT_EQ(Time::TimeScale(), 0.0f) << input.name;
        input.press(*this, true);
        Step();
        input.press(*this, false);
        EXPECT_EQ(Time::TimeScale(), 1.0f) << input.name;  // not back to the slow motion before
        EXPECT_FALSE(a.pauseCanvas->ActiveSelf()) << input.name;

        const auto& pulses = SimulatedXR::Haptics();
        ASSERT_EQ(pulses.size(), 2u) << input.name;
        for (const HapticRecord& h : pulses) {
            EXPECT_EQ(h.device, rig.right) << input.name;
            EXPECT_FLOAT_EQ(h.amplitude, 0.5f);
            EXPECT_FLOAT_EQ(h.duration, 0.1f);
        }
        // Lets the release be read in a frame of its own before the next input is tried.
        Step();
    }
}

// Starts three seconds in, when the intro is over and there is music to hold.
TEST_F(GameManagerPauseTest, PauseHoldsTheCountdownTheMusicAndPlaysItsClips) {
    Arena a = BuildArena();
    StepSeconds(3.0f);
    ASSERT_TRUE(a.music->IsPlaying());
    a.manager->TogglePause();
    const float timer = a.wrist->gameTimer;
    const float musicAt = a.music->Time();
    EXPECT_TRUE(a.music->IsPaused());
    EXPECT_EQ(a.sfx->OneShots().back().clip->name, "pause");
    StepSeconds(2.0f);
    // Exact equality is intended: a paused countdown must not move at all, not even by a rounding
    // step.
    EXPECT_EQ(a.wrist->gameTimer, timer);
    EXPECT_FLOAT_EQ(a.music->Time(), musicAt);
    a.manager->TogglePause();
    EXPECT_TRUE(a.music->IsPlaying());
    // The same position after resuming shows that the music continues and does not start again.
    EXPECT_FLOAT_EQ(a.music->Time(), musicAt);
    EXPECT_EQ(a.sfx->OneShots().back().clip->name, "resume");
    Step();
    EXPECT_LT(a.wrist->gameTimer, timer);
}

// The menu's position follows the full look direction, but its rotation takes only the heading.
// With the head pitched down 30 degrees, two units forward puts it 2 * sin(30) = 1 unit below the
// head, and it still stands upright.
TEST_F(GameManagerPauseTest, MenuStandsUprightAlongTheLookFacingAwayFromTheHead) {
    Arena a = BuildArena();
    a.head->SetRotation(Quat::Euler(30.0f, 60.0f, 0.0f));  // looking down and to the right
    Step();
    a.manager->TogglePause();
    const Transform& menu = a.pauseCanvas->transform();
    const Vector3 expected = a.head->Position() + a.head->Forward() * 2.0f;
    EXPECT_NEAR(Vec3::Distance(menu.Position(), expected), 0.0f, 1e-4f);
    EXPECT_LT(menu.Position().y, a.head->Position().y);
    EXPECT_NEAR(menu.Up().y, 1.0f, 1e-4f);
    // Flattened before it is normalized, so the comparison is with the horizontal direction from
    // head to menu.
    Vector3 away = menu.Position() - a.head->Position();
    away.y = 0.0f;
    EXPECT_NEAR(Vec3::Distance(menu.Forward(), Vec3::Normalized(away)), 0.0f, 1e-4f);
}

// The button shows only when a kick manager is assigned and reports tracking; either one lacking
// hides it.
TEST_F(GameManagerPauseTest, SettingsButtonFollowsFootTracking) {
    const struct {
        const char* name;
        bool kickManager, tracking, shown;
    } cases[] = {
        {"tracking", true, true, true},
        {"not tracking", true, false, false},
        {"no kick manager", false, false, false},
    };
    for (const auto& c : cases) {
        VRKickManager* kicks = nullptr;
        Arena a = BuildArena([&](VRGameManager& m) {
            if (c.kickManager) {
                kicks = Make("Kicks")->AddComponent<VRKickManager>();
                m.kickManager = kicks;
            }
        });
        Step();
        // Set to the opposite of the expected state, so that the check passes only if pausing
        // really writes it.
        a.settingsButton->SetActive(!c.shown);
        if (kicks) kicks->IsTrackingAvailable = c.tracking;
        a.manager->TogglePause();
        EXPECT_EQ(a.settingsButton->ActiveSelf(), c.shown) << c.name;
        a.manager->TogglePause();
        Destroy(&a.manager->gameObject());
        Step();
    }
}

// Pausing must work with parts unassigned. Without the settings button the menu still opens;
// without a camera time still stops, but the menu stays hidden.
TEST_F(GameManagerPauseTest, MissingMenuPiecesAreSkipped) {
    Arena a = BuildArena([](VRGameManager& m) { m.pauseCanvasBtSettings = nullptr; });
    Step();
    a.manager->TogglePause();
    EXPECT_TRUE(a.pauseCanvas->ActiveSelf());
    // Resumes before the second arena is built, because the time scale is shared and would
    // otherwise still be 0 there.
    a.manager->TogglePause();

    Arena b = BuildArena([](VRGameManager& m) {
        m.headsetCamera = nullptr;
        m.sfxSource = nullptr;
        m.musicSource = nullptr;
    });
    Step();
    b.manager->TogglePause();
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_FALSE(b.pauseCanvas->ActiveSelf());  // no head to place it by
}

// After the end a key press must change neither time nor menu, and must give no haptic pulse
// either.
TEST_F(GameManagerPauseTest, PauseIsIgnoredAfterTheEnd) {
    Arena a = BuildArena();
    Step();
    a.manager->OnPlayerDeath();
    SimulatedXR::ClearHaptics();
    SimulatedInput::PressKey(KeyCode::P);
    Step();
    SimulatedInput::ReleaseKey(KeyCode::P);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_FALSE(a.pauseCanvas->ActiveSelf());
    EXPECT_TRUE(SimulatedXR::Haptics().empty());
}

}  // namespace
}  // namespace tarn::test
