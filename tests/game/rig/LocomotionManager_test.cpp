/*
 * Checks how the manager picks between teleport and smooth movement, keeps the choice in Prefs and
 * switches the two movers on and off. Start() stages a rig, applies a test's settings and steps
 * once, so the starting choice is made by the time it returns. After that the choice is changed by
 * direct calls, a controller button or an input action, and the tests read both the selected type
 * and the movers' enabled state. The store outlives a restaged rig, which the restart checks rely
 * on.
 */
#include <functional>
#include <optional>

#include "engine/prefs/Prefs.h"
#include "game/rig/LocomotionManager.h"
#include "tests/game/rig/TrackedRigTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerBinding;
using Tarn::LocomotionManager;
using Tarn::LocomotionType;

// The choice is stored under this key as an int: 0 for teleport and 1 for smooth movement.
const char* const kKey = "LocomotionSelection";

// A rig with both movers under the manager, set up before its first frame.
class LocomotionManagerTest : public TrackedRigTest {
protected:
    LocomotionManager& Start(const std::function<void(LocomotionManager&)>& settings = {},
                             bool teleport = true) {
        Stage(
            [teleport](Tarn::PlayerRigOptions& o) {
                o.smoothLocomotion = true;
                o.teleport = teleport;
                o.locomotionManager = true;
            },
            [&] {
                // The settings must be in place before the step below, because the manager makes
                // its starting choice in that first frame.
                if (settings) settings(Manager());
            });
        Step(1);
        return Manager();
    }
    // The component is dereferenced unchecked, so this works only once a rig with a manager has
    // been staged.
    LocomotionManager& Manager() const { return *RigRoot().GetComponent<LocomotionManager>(); }
    void PressA(bool down) { SimulatedXR::SetFeature(rig.right, CommonUsages::primaryButton, down); }
    void ExpectMovers(bool teleport, bool smooth) {
        EXPECT_EQ(Teleport().enabled(), teleport);
        EXPECT_EQ(Locomotion().enabled(), smooth);
    }
};

TEST_F(LocomotionManagerTest, TheStartingChoiceComesFromTheStoreOnlyWhenAsked) {
    struct Case {
        const char* name;
        bool fromPrefs;
        LocomotionType fallback;
        std::optional<int> stored;
        LocomotionType expected;
    };
    // The store counts only when fromPrefs is set. An empty store then gives teleport even though
    // the fallback is smooth, and any stored value other than 0, such as 2 or -1, reads as smooth.
    const Case cases[] = {
        {"default teleport, store ignored", false, LocomotionType::Teleport, 1, LocomotionType::Teleport},
        {"default smooth", false, LocomotionType::SmoothLocomotion, 0, LocomotionType::SmoothLocomotion},
        {"fresh store: teleport", true, LocomotionType::SmoothLocomotion, std::nullopt,
         LocomotionType::Teleport},
        {"stored 0", true, LocomotionType::SmoothLocomotion, 0, LocomotionType::Teleport},
        {"stored 1", true, LocomotionType::Teleport, 1, LocomotionType::SmoothLocomotion},
        {"stored 2", true, LocomotionType::Teleport, 2, LocomotionType::SmoothLocomotion},
        {"stored -1", true, LocomotionType::Teleport, -1, LocomotionType::SmoothLocomotion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, or a value stored by the one before would carry over.
        Prefs::DeleteAll();
        if (c.stored) Prefs::SetInt(kKey, *c.stored);
        LocomotionManager& m = Start([&](LocomotionManager& s) {
            s.LoadLocomotionFromPrefs = c.fromPrefs;
            s.DefaultLocomotion = c.fallback;
        });
        EXPECT_EQ(m.SelectedLocomotion(), c.expected);
        ExpectMovers(c.expected == LocomotionType::Teleport, c.expected == LocomotionType::SmoothLocomotion);
        // Nothing is stored at the start.
        EXPECT_EQ(Prefs::HasKey(kKey), c.stored.has_value());
        if (c.stored) {
            EXPECT_EQ(Prefs::GetInt(kKey), *c.stored);
        }
    }
}

TEST_F(LocomotionManagerTest, WithoutPrefsTogglesStoreNothing) {
    // LoadLocomotionFromPrefs is left off here; the flag governs writing the choice as well as
    // reading it.
    LocomotionManager& m = Start();
    m.LocomotionToggle();
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::SmoothLocomotion);
    m.LocomotionToggle();
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::Teleport);
    EXPECT_FALSE(Prefs::HasKey(kKey));
}

// A toggle writes the store without saving it: the next manager sees it, a reopened store does not.
TEST_F(LocomotionManagerTest, AToggleIsStoredUnsavedForTheNextStart) {
    auto fromPrefs = [](LocomotionManager& s) { s.LoadLocomotionFromPrefs = true; };
    LocomotionManager& m = Start(fromPrefs);
    ASSERT_EQ(m.SelectedLocomotion(), LocomotionType::Teleport);
    m.LocomotionToggle();
    // The fallback of -1 cannot be mistaken for a stored 1, so this passes only if the toggle
    // really wrote.
    EXPECT_EQ(Prefs::GetInt(kKey, -1), 1);

    // Starting again restages the rig but leaves the store in memory, where the unsaved toggle is
    // still found.
    EXPECT_EQ(Start(fromPrefs).SelectedLocomotion(), LocomotionType::SmoothLocomotion);
    Prefs::Reopen();
    EXPECT_FALSE(Prefs::HasKey(kKey));
}

TEST_F(LocomotionManagerTest, NoneStopsBothMoversAndComesBackAsSmooth) {
    LocomotionManager& m = Start([](LocomotionManager& s) { s.LoadLocomotionFromPrefs = true; });
    m.ChangeLocomotion(LocomotionType::None, true);
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::None);
    ExpectMovers(false, false);
    // Neither the stick walks nor does it aim.
    const Vector3 start = RigRoot().Position();
    Push(Vector2(0.0f, 1.0f));
    Step(10);
    EXPECT_FALSE(Teleport().AimingTeleport());
    EXPECT_FALSE(Marker().ActiveSelf());
    EXPECT_NEAR(Vec3::Distance(RigRoot().Position(), start), 0.0f, 1e-3f);
    // None has no stored value of its own. It is written as 1, the value of smooth movement, so a
    // restart cannot come back to None.
    EXPECT_EQ(Prefs::GetInt(kKey), 1);

    // From None a toggle goes to smooth movement; a restart reads the stored None as smooth too.
    m.LocomotionToggle();
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::SmoothLocomotion);
    // Back to None first, so that the last write before the restart is the one made for None and
    // not the toggle's.
    m.ChangeLocomotion(LocomotionType::None, true);
    EXPECT_EQ(Start([](LocomotionManager& s) { s.LoadLocomotionFromPrefs = true; }).SelectedLocomotion(),
              LocomotionType::SmoothLocomotion);
}

TEST_F(LocomotionManagerTest, TheChosenMoverIsTheOneTheStickDrives) {
    LocomotionManager& m = Start();
    Push(Vector2(0.0f, 1.0f));
    Step(5);
    EXPECT_TRUE(Teleport().AimingTeleport());
    // The stick rests for a frame so that the aim ends before the movers are swapped.
    Push(Vector2(0.0f));
    Step(1);
    m.LocomotionToggle();
    Step(1);
    // Taken only now, since letting go of the aim may already have moved the player.
    const Vector3 start = RigRoot().Position();
    Push(Vector2(0.0f, 1.0f));
    StepSeconds(0.5f);
    EXPECT_FALSE(Teleport().AimingTeleport());
    EXPECT_GT(RigRoot().Position().z - start.z, 0.4f);
}

TEST_F(LocomotionManagerTest, EveryBindingThatReadsTrueTogglesInEveryFrame) {
    struct Case {
        const char* name;
        std::vector<ControllerBinding> bindings;
        std::vector<LocomotionType> afterEachFrame;
    };
    const auto T = LocomotionType::Teleport;
    const auto S = LocomotionType::SmoothLocomotion;
    // Each binding that reads true toggles by itself, starting from teleport. A held button flips
    // in every frame (S, T, S), its press edge only in the first, and the same binding listed
    // twice flips there and back within one frame, so the choice still reads T.
    const Case cases[] = {
        {"held for three frames", {ControllerBinding::AButton}, {S, T, S}},
        {"its press edge only once", {ControllerBinding::AButtonDown}, {S, S, S}},
        {"two bindings true together toggle twice",
         {ControllerBinding::AButton, ControllerBinding::AButton},
         {T, T, T}},
        {"no binding", {ControllerBinding::None}, {T, T, T}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocomotionManager& m = Start([&](LocomotionManager& s) { s.locomotionToggleInput = c.bindings; });
        // Pressed after Start() has run its frame, so the press edge falls in the first step of
        // the loop.
        PressA(true);
        for (size_t i = 0; i < c.afterEachFrame.size(); ++i) {
            Step(1);
            EXPECT_EQ(m.SelectedLocomotion(), c.afterEachFrame[i]) << "frame " << i;
        }
        // Released so that the next case begins with a fresh press.
        PressA(false);
    }
}

TEST_F(LocomotionManagerTest, AnActionToggleStandsInForThatFramesBindingCheck) {
    InputAction toggle;
    LocomotionManager& m = Start([&](LocomotionManager& s) {
        // Made in the manager's own world.
        toggle = InputAction("toggle", InputActionType::Button, "<XRController>{LeftHand}/{primaryButton}");
        s.locomotionToggleInput = {ControllerBinding::AButton};
        s.LocomotionToggleAction = InputActionReference(toggle);
    });
    // The test never enables the action; the manager has done so, and it switches it off again
    // when disabled below.
    EXPECT_TRUE(toggle.Enabled());
    // Both hands press in the same frame. If the action and the binding both counted, the two
    // toggles would cancel out and the choice would still read teleport.
    PressA(true);
    SimulatedXR::SetFeature(rig.left, CommonUsages::primaryButton, true);
    Step(1);
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::SmoothLocomotion) << "the action only";
    // The action fires on its press only, so in this frame the held A button is checked again and
    // toggles back.
    Step(1);
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::Teleport) << "the binding again";

    m.SetEnabled(false);
    EXPECT_FALSE(toggle.Enabled());
}

TEST_F(LocomotionManagerTest, ToggleLocomotionTypeLeavesTheTeleportComponentAsItWas) {
    LocomotionManager& m = Start();
    m.ChangeLocomotion(LocomotionType::SmoothLocomotion, false);
    ASSERT_FALSE(Teleport().enabled());
    // Selecting teleport this way stops smooth movement but does not enable the teleport
    // component, so neither mover is enabled afterwards.
    m.ToggleLocomotionType();
    EXPECT_EQ(m.SelectedLocomotion(), LocomotionType::Teleport);
    EXPECT_FALSE(Teleport().enabled());
    EXPECT_FALSE(Locomotion().enabled());
    // Its input is on again, ready for whoever enables it.
    Teleport().SetEnabled(true);
    Push(Vector2(0.0f, 1.0f));
    Step(2);
    EXPECT_TRUE(Teleport().AimingTeleport());

    // Going back enables smooth movement and leaves the teleport component on, as the test set it;
    // its aim still ends although the stick is held forward.
    m.ToggleLocomotionType();
    EXPECT_TRUE(Teleport().enabled());
    EXPECT_TRUE(Locomotion().enabled());
    EXPECT_FALSE(Teleport().AimingTeleport());
}

TEST_F(LocomotionManagerTest, WithoutATeleportItWarnsOnceAndStillSwitchesSmoothMovement) {
    LocomotionManager& m = Start({}, false);
    EXPECT_FALSE(Locomotion().enabled());
    m.LocomotionToggle();
    EXPECT_TRUE(Locomotion().enabled());
    m.LocomotionToggle();
    EXPECT_FALSE(Locomotion().enabled());
    // The start and both toggles each meet the missing teleport, yet the warning is logged once.
    EXPECT_EQ(
        log.Count("LocomotionManager found no PlayerTeleport below it; the choice leaves teleport out."), 1);
}

}  // namespace
}  // namespace tarn::test
