#pragma once

#include <string>

#include "engine/core/World.h"

namespace engine {
class Text;
}

// A numeric keypad for the height: digits typed, shown, stored and followed by the next scene.
class HeightInputManager : public engine::Behaviour {
public:
    engine::Ref<engine::Text> displayLabel;
    std::string nextSceneName = "GameScene";
    std::string prefsKey = "PlayerHeight";
    std::string defaultHeight = "165";
    int maxDigits = 3;

    void Start() override;

    void AddNumber(const std::string& digit);
    void DeleteLast();
    void SaveAndContinue();

    const std::string& TypedDigits() const { return typedDigits; }

private:
    void LoadInitialValue();
    void RefreshDisplay();

    std::string typedDigits;
};
