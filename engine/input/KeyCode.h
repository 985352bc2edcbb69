#pragma once

#include <optional>
#include <string>

namespace engine {

enum class KeyCode {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count,
};

enum class MouseButton { Left, Right, Middle };

// Names as binding paths and recorded input write them: "a", "1", "space", "escape", "enter",
// "leftShift", "upArrow", "f1"; matched without regard to case.
std::optional<KeyCode> KeyFromName(const std::string& name);
std::string KeyName(KeyCode key);
std::optional<MouseButton> MouseButtonFromName(const std::string& name);  // "left", "right", "middle"

}  // namespace engine
