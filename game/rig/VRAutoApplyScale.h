#pragma once

#include <string>

#include "engine/core/World.h"

// Applies the avatar scale a calibration stored to its own object, under the headset, as soon as it is
// created; with no usable scale stored it sends the player to the calibration scene.
class VRAutoApplyScale : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> headset;
    std::string calibrationSceneName = "PrepareU";

    void Awake() override;

    void ApplySavedSettings();

private:
    void PulseBothControllers();
};
