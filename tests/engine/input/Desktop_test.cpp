/*
 * Checks keyboard, mouse, cursor and focus as game code sees them. Simulated key and mouse changes
 * are collected until the input update in Step(), which turns them into held states, one-frame
 * edges and per-frame deltas; cursor and focus changes show without a step. Small components
 * record what they see so that a whole run can be compared at once. A separate test maps key names
 * to codes and back.
 */
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// What game code sees of the keyboard in its Update.
struct KeyWatcher : Behaviour {
    std::vector<std::string> frames;
    void Update() override {
        std::string s;
        s += Input::GetKey(KeyCode::P) ? "held" : "-";
        s += Input::GetKeyDown(KeyCode::P) ? " down" : "";
        s += Input::GetKeyUp(KeyCode::P) ? " up" : "";
        // Both styles must agree.
        const ButtonState k = Keyboard::Key(KeyCode::P);
        // A disagreement is written into the frame's text, so comparing the recorded frames also
        // fails when the two styles differ.
        if (k.IsPressed() != Input::GetKey(KeyCode::P) ||
            k.WasPressedThisFrame() != Input::GetKeyDown(KeyCode::P))
            s += " mismatch";
        frames.push_back(s);
    }
};

struct FocusWatcher : Behaviour {
    std::vector<bool> seen;
    void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

class DesktopTest : public WorldTest {};

TEST_F(DesktopTest, KeyEdgesHoldForExactlyTheFrameAfterTheChange) {
    KeyWatcher* w = Make()->AddComponent<KeyWatcher>();
    // One frame before any key gives the resting entry at the head of the expected list.
    Step();
    SimulatedInput::PressKey(KeyCode::P);
    EXPECT_FALSE(Input::GetKey(KeyCode::P));  // nothing changes before the input update
    Step(3);
    SimulatedInput::ReleaseKey(KeyCode::P);
    Step(2);
    // A tap between two frames still reports both edges once.
    SimulatedInput::PressKey(KeyCode::P);
    // The tap leaves the key up by the time of the update, so the frame reads not held but both
    // down and up.
    SimulatedInput::ReleaseKey(KeyCode::P);
    Step(2);
    const std::vector<std::string> expected = {"-",    "held down", "held",      "held",
                                               "- up", "-",         "- down up", "-"};
    EXPECT_EQ(w->frames, expected);
}

TEST_F(DesktopTest, KeysAreIndependent) {
    SimulatedInput::PressKey(KeyCode::H);
    SimulatedInput::PressKey(KeyCode::J);
    Step();
    SimulatedInput::ReleaseKey(KeyCode::H);
    Step();
    EXPECT_FALSE(Input::GetKey(KeyCode::H));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::H));
    EXPECT_TRUE(Input::GetKey(KeyCode::J));
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::J));
    // None and Count are not real keys, and asking for them reads as not held.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(DesktopTest, MouseDeltaAndScrollArePerFrame) {
    SimulatedInput::SetMousePosition({100, 50});
    // Absorbs the jump to (100, 50), which would otherwise be part of the delta measured next.
    Step();
    SimulatedInput::MoveMouse({3, -2});
    // Moves within a frame add up: (3, -2) and (1, 1) give a delta of (4, -1) and a position of
    // (104, 49).
    SimulatedInput::MoveMouse({1, 1});
    SimulatedInput::Scroll({0, 120});
    SimulatedInput::SetMouseButton(MouseButton::Right, true);
    Step();
    EXPECT_EQ(Input::MousePosition(), Vector2(104, 49));
    EXPECT_EQ(Input::MouseDelta(), Vector2(4, -1));
    EXPECT_EQ(Mouse::Scroll(), Vector2(0, 120));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Mouse::RightButton().IsPressed());
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Button numbers are 0 for left and 1 for right; a number with no button behind it reads as
    // not pressed.
    EXPECT_FALSE(Input::GetMouseButton(7));
    Step();
    EXPECT_EQ(Input::MouseDelta(), Vector2(0, 0));
    EXPECT_EQ(Input::MouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(Mouse::Position(), Vector2(104, 49));
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(DesktopTest, CursorReadsBackWhatThePlatformAccepted) {
    EXPECT_TRUE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::None);
    Cursor::SetVisible(false);
    Cursor::SetLockState(CursorLockMode::Locked);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);

    // With the platform refusing, the getters must keep the last accepted state and not echo the
    // request.
    SimulatedInput::RefuseCursorChanges(true);
    Cursor::SetVisible(true);
    Cursor::SetLockState(CursorLockMode::None);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_EQ(Cursor::LockState(), CursorLockMode::Locked);
}

TEST_F(DesktopTest, FocusReachesTheWorldAndComponents) {
    FocusWatcher* w = Make()->AddComponent<FocusWatcher>();
    SimulatedInput::SetFocus(false);
    EXPECT_FALSE(Application::IsFocused());
    SimulatedInput::SetFocus(true);
    EXPECT_TRUE(Application::IsFocused());
    // Both changes arrived in order, with no Step() between them.
    EXPECT_EQ(w->seen, (std::vector<bool>{false, true}));
}

TEST(KeyNames, RoundTripAndIgnoreCase) {
    // Each code from A up to, but not including, Count needs a name of its own, so a key added
    // without one fails here.
    for (int k = static_cast<int>(KeyCode::A); k < static_cast<int>(KeyCode::Count); ++k) {
        const KeyCode key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("SPACE"), KeyCode::Space);
    EXPECT_EQ(KeyFromName("LeftShift"), KeyCode::LeftShift);
    EXPECT_EQ(KeyFromName("7"), KeyCode::Alpha7);
    // Empty and unknown names give a result that tests false, not some default key.
    EXPECT_FALSE(KeyFromName(""));
    EXPECT_FALSE(KeyFromName("ab"));
}

}  // namespace
}  // namespace tarn::test
