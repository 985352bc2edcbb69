#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

// One key or button as the last input update saw it.
struct ButtonState {
    bool held = false;
    bool pressed = false;   // went down since the previous input update
    bool released = false;  // went up since the previous input update

    bool IsPressed() const { return held; }
    bool WasPressedThisFrame() const { return pressed; }
    bool WasReleasedThisFrame() const { return released; }
};

// Keyboard and mouse, sampled once per frame in the input update: a key pressed before a frame
// reads as pressed-this-frame for the whole of that frame and no longer in the next.
class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MousePosition();
    static Vector2 MouseDelta();
    static Vector2 MouseScrollDelta();
};

class Keyboard {
public:
    static ButtonState Key(KeyCode key);
};

class Mouse {
public:
    static ButtonState Button(MouseButton button);
    static ButtonState LeftButton() { return Button(MouseButton::Left); }
    static ButtonState RightButton() { return Button(MouseButton::Right); }
    static ButtonState MiddleButton() { return Button(MouseButton::Middle); }
    static Vector2 Position();
    static Vector2 Delta();   // movement since the previous input update
    static Vector2 Scroll();  // scrolling since the previous input update
};

enum class CursorLockMode { None, Locked, Confined };

// A platform may refuse to hide or lock the cursor; read the state back to know.
class Cursor {
public:
    static bool Visible();
    static void SetVisible(bool visible);
    static CursorLockMode LockState();
    static void SetLockState(CursorLockMode mode);
};

// The desktop side of the simulated backend (no window): what tests and recorded input press. Changes
// take effect at the next input update; a key pressed and released before it still reports both edges.
class SimulatedInput {
public:
    static void SetKey(KeyCode key, bool down);
    static void PressKey(KeyCode key) { SetKey(key, true); }
    static void ReleaseKey(KeyCode key) { SetKey(key, false); }
    static void SetMouseButton(MouseButton button, bool down);
    static void MoveMouse(const Vector2& delta);
    static void SetMousePosition(const Vector2& position);  // the move counts as delta
    static void Scroll(const Vector2& amount);
    // Application focus, handed to the world at once.
    static void SetFocus(bool focused);
    static void RefuseCursorChanges(bool refuse);
};

}  // namespace engine
