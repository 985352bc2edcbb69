/*
 * Appends each Box or Label call to the current world's draw list, in call order, and hands
 * readers that same list by reference.
 */
#include "engine/core/GUI.h"

#include "engine/core/World.h"

namespace engine {

void GUI::Box(const Rect& position, const std::string& text) {
    World::Current().GuiDrawn().push_back({GuiDrawKind::Box, position, text});
}

void GUI::Label(const Rect& position, const std::string& text) {
    World::Current().GuiDrawn().push_back({GuiDrawKind::Label, position, text});
}

const std::vector<GuiDraw>& GUI::DrawnThisFrame() {
    return World::Current().GuiDrawn();
}

}  // namespace engine
