#pragma once

#include <string>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

enum class GuiDrawKind { Box, Label };

// One element drawn by the immediate-mode GUI, in screen pixels.
struct GuiDraw {
    GuiDrawKind kind = GuiDrawKind::Box;
    Rect rect;
    std::string text;

    bool operator==(const GuiDraw&) const = default;
};

// Immediate-mode GUI for components' OnGUI. Nothing reaches a screen: each draw is recorded so that
// tests and overlays can read what this frame showed.
class GUI {
public:
    static void Box(const Rect& position, const std::string& text);
    static void Label(const Rect& position, const std::string& text);
    // Everything drawn since the start of this frame's GUI call (the last frame's, once it is over).
    static const std::vector<GuiDraw>& DrawnThisFrame();
};

}  // namespace engine
