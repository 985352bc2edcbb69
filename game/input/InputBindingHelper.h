#pragma once

#include "game/input/InputTypes.h"

// One-call shortcut to a controller binding's state on the scene's input bridge.
class InputBindingHelper {
public:
    static bool GetBinding(Tarn::ControllerBinding binding);
};
