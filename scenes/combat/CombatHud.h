#pragma once

#include "engine/core/World.h"

namespace engine {
class Image;
class Text;
}  // namespace engine
class VRTargetHUD;

namespace Tarn {

// The target display's parts:
//   "TargetHUD" (VRTargetHUD) / "TargetPanel" (canvas, the shown and hidden panel)
//                             / "EnemyName" (text), "HealthBar" (horizontally filled image)
struct TargetPanel {
    VRTargetHUD* hud = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* name = nullptr;
    engine::Image* bar = nullptr;
};

// The target display, following `head` (the main camera when none). Works at run time and inside a
// scene build; the display wakes once the tree is complete.
TargetPanel BuildTargetHUD(engine::Transform* head = nullptr);

// A small world-space canvas "ComboCanvas" under `parent` with the combo count's text "ComboText".
engine::Text* BuildComboText(engine::Transform* parent, const engine::Vector3& localPosition);

}  // namespace Tarn
