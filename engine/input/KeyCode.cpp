/*
 * Converts between key codes and the names used in binding paths and recorded input, ignoring case
 * on the way in. Letters and digits are computed from the enum's order, and the remaining keys
 * come from one table that both directions search from the top.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

std::string Lower(std::string s) {
    // The cast matters because std::tolower is undefined for most negative values, which a plain
    // char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct Named {
    KeyCode key;
    const char* name;
};

// KeyName returns the first match, so the aliases "return" and "esc" must stay below "enter" and
// "escape". Keep the array size equal to the number of rows: a spare element would have a null
// name, which Lower cannot take.
const std::array<Named, 30> kSpecial = {{
    {KeyCode::Space, "space"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Return, "enter"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Delete, "delete"},
    {KeyCode::LeftShift, "leftShift"},
    {KeyCode::RightShift, "rightShift"},
    {KeyCode::LeftControl, "leftCtrl"},
    {KeyCode::RightControl, "rightCtrl"},
    {KeyCode::LeftAlt, "leftAlt"},
    {KeyCode::RightAlt, "rightAlt"},
    {KeyCode::UpArrow, "upArrow"},
    {KeyCode::DownArrow, "downArrow"},
    {KeyCode::LeftArrow, "leftArrow"},
    {KeyCode::RightArrow, "rightArrow"},
    {KeyCode::F1, "f1"},
    {KeyCode::F2, "f2"},
    {KeyCode::F3, "f3"},
    {KeyCode::F4, "f4"},
    {KeyCode::F5, "f5"},
    {KeyCode::F6, "f6"},
    {KeyCode::F7, "f7"},
    {KeyCode::F8, "f8"},
    {KeyCode::F9, "f9"},
    {KeyCode::F10, "f10"},
    {KeyCode::F11, "f11"},
    {KeyCode::F12, "f12"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "esc"},
}};

}  // namespace

std::optional<KeyCode> KeyFromName(const std::string& name) {
    const std::string l = Lower(name);
    // Needs A to Z to be consecutive in KeyCode: "d" gives A + 3, which is D. The digits below
    // work the same way from Alpha0.
    if (l.size() == 1 && l[0] >= 'a' && l[0] <= 'z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (l[0] - 'a'));
    if (l.size() == 1 && l[0] >= '0' && l[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (l[0] - '0'));
    for (const Named& n : kSpecial)
        if (Lower(n.name) == l) return n.key;
    return std::nullopt;
}

std::string KeyName(KeyCode key) {
    const int k = static_cast<int>(key);
    if (key >= KeyCode::A && key <= KeyCode::Z)
        return std::string(1, static_cast<char>('a' + k - static_cast<int>(KeyCode::A)));
    if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9)
        return std::string(1, static_cast<char>('0' + k - static_cast<int>(KeyCode::Alpha0)));
    for (const Named& n : kSpecial)
        if (n.key == key) return n.name;
    // KeyCode::None ends up here too, and KeyFromName does not accept "none" back.
    return "none";
}

std::optional<MouseButton> MouseButtonFromName(const std::string& name) {
    const std::string l = Lower(name);
    if (l == "left") return MouseButton::Left;
    if (l == "right") return MouseButton::Right;
    if (l == "middle") return MouseButton::Middle;
    return std::nullopt;
}

}  // namespace engine
