#pragma once

#include "engine/core/World.h"

namespace engine {
class InputField;
}

// The settings screen's save: a new player starts from a clean store holding only the typed height.
class SaveSettings : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> inputField;

    void SaveAndGo();
};
