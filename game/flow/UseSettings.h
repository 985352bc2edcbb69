#pragma once

#include "engine/core/World.h"

namespace engine {
class InputField;
}

// Shows the stored free-text height in its field when created.
class UseSettings : public engine::Behaviour {
public:
    engine::Ref<engine::InputField> inputField;

    void Awake() override;
};
