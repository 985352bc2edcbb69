/*
 * Puts hand-made SDL events into SDL's own queue and checks what the engine's input, screen and
 * application state make of them. The push helpers only queue; Step takes the events in, and
 * events pushed before the same Step belong to one frame. The last test runs a world without a
 * window, where simulated input takes the place of SDL.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/support/WindowTest.h"

namespace tarn::test {
namespace {

// Only the scancode identifies the key. The keycode stays zero, so a lookup by keycode would not
// find it.
void PushKey(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushButton(uint8_t button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

void PushMotion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
}

// For a size change the two numbers are the new width and height; the focus events leave them at
// 0.
void PushWindowEvent(SDL_WindowEventID id, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<uint8_t>(id);
    e.window.data1 = a;
    e.window.data2 = b;
    SDL_PushEvent(&e);
}

using WindowEventsTest = WindowTest;

TEST_F(WindowEventsTest, KeysAndButtonsGiveOnePressAndOneReleaseEach) {
    struct Case {
        SDL_Scancode code;
        KeyCode key;
    };
    for (const Case c :
         {Case{SDL_SCANCODE_W, KeyCode::W}, Case{SDL_SCANCODE_1, KeyCode::Alpha1},
          Case{SDL_SCANCODE_0, KeyCode::Alpha0}, Case{SDL_SCANCODE_ESCAPE, KeyCode::Escape},
          Case{SDL_SCANCODE_LSHIFT, KeyCode::LeftShift}, Case{SDL_SCANCODE_F12, KeyCode::F12}}) {
        PushKey(c.code, true);
        Step();
        EXPECT_TRUE(Input::GetKeyDown(c.key)) << KeyName(c.key);
        EXPECT_TRUE(Input::GetKey(c.key));
        Step();
        // No event came before this frame, so the press edge is gone while the key still counts as
        // held.
        EXPECT_FALSE(Input::GetKeyDown(c.key));
        EXPECT_TRUE(Input::GetKey(c.key));
        PushKey(c.code, false);
        Step();
        EXPECT_TRUE(Input::GetKeyUp(c.key));
        EXPECT_FALSE(Input::GetKey(c.key));
    }
    // A press and release between two frames still shows both edges.
    PushButton(SDL_BUTTON_RIGHT, true);
    PushButton(SDL_BUTTON_RIGHT, false);
    Step();
    // The engine numbers the right button 1, whereas SDL's constant for it is 3.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
}

TEST_F(WindowEventsTest, MouseMovementIsTheFramesDeltaWithUpPositive) {
    PushMotion(3, 4);
    PushMotion(2, -10);
    Step();
    // Both motions add up: 3 + 2 = 5 across, and 4 - 10 = -6 down. SDL's y grows downwards, so the
    // sign flips to 6.
    EXPECT_EQ(Mouse::Delta(), Vector2(5.0f, 6.0f));
    Step();
    // A frame without motion must read zero, not repeat the last delta.
    EXPECT_EQ(Mouse::Delta(), Vector2(0.0f));
}

TEST_F(WindowEventsTest, FocusResizeAndCloseReachTheWorld) {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Step();
    EXPECT_FALSE(Application::IsFocused());
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Queued together with the focus event, so a single Step has to handle both.
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 200, 100);
    Step();
    EXPECT_TRUE(Application::IsFocused());
    EXPECT_EQ(Screen::Width(), 200);
    EXPECT_EQ(Screen::Height(), 100);
    // The captured width shows that the drawn frame follows the new size, not just the reported
    // screen.
    Capture();
    EXPECT_EQ(width, 200);
    EXPECT_FALSE(world->HasQuit());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    Step();
    EXPECT_TRUE(world->HasQuit());
}

TEST_F(WindowEventsTest, ALockedCursorPutsTheWindowIntoRelativeMouseMode) {
    Cursor::SetLockState(CursorLockMode::Locked);
    Cursor::SetVisible(false);
    // The cursor settings are checked in SDL only after a frame has run, and the second half shows
    // that the mode is also left again.
    Step();
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    Cursor::SetLockState(CursorLockMode::None);
    Cursor::SetVisible(true);
    Step();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

TEST(WindowlessWorldTest, AWorldWithoutAWindowDrawsNothingAndKeepsItsInput) {
    World world;
    WindowSystem* desktop = WindowSystem::Of(world);
    ASSERT_NE(desktop, nullptr);
    EXPECT_FALSE(desktop->IsOpen());
    // No window supplies key events here, so the press must come through the frame from simulated
    // input alone.
    SimulatedInput::PressKey(KeyCode::A);
    world.Step(1.0f / 90.0f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    std::string error;
    EXPECT_FALSE(desktop->SaveScreenshot("/nonexistent/x.png", error));
}

}  // namespace
}  // namespace tarn::test
