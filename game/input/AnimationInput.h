#pragma once

#include <string>

#include "engine/input/InputAction.h"

// Ties a float parameter of an animator to an input action; the hands' animate-on-input component
// keeps a list of these and copies each action's value every frame.
struct AnimationInput {
    std::string animationPropertyName;
    engine::InputActionProperty action;
};
