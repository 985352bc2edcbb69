#pragma once

#include <string>

#include "engine/core/World.h"

namespace engine {
class Button;
class Canvas;
class InputField;
class Text;
}  // namespace engine

namespace Tarn {

class VRKeyboard;

// Pieces of the setup screens: a player who points at world-space panels with the right controller, the
// panels, their labels, buttons and fields. Canvas units are millimetres.
namespace setup {

// The player rig on a floor, with a ray pointer on the right controller and the scene's event system.
// A simulated headset is made unless a runtime brought its own.
engine::GameObject* BuildPointingPlayer();

engine::Canvas* Panel(const std::string& name, const engine::Vector3& at, const engine::Vector2& size);
engine::Text* Label(engine::Transform& parent, const std::string& name, const std::string& text,
                    const engine::Vector2& at, const engine::Vector2& size, int fontSize = 40);
// A button with its caption as the child "Label".
engine::Button* PushButton(engine::Transform& parent, const std::string& name, const std::string& caption,
                           const engine::Vector2& at, const engine::Vector2& size = engine::Vector2(300, 90));
engine::InputField* Field(engine::Transform& parent, const std::string& name, const engine::Vector2& at,
                          const engine::Vector2& size);
// A floating pad of digit keys and a delete key that types into `field` when it is selected.
VRKeyboard* DigitKeyboard(engine::InputField& field, const engine::Vector3& at);

}  // namespace setup
}  // namespace Tarn
