#pragma once

#include "engine/core/World.h"

namespace engine {
class Text;
}

// Scales an avatar so its eyes meet the headset's height while the left controller's secondary button
// is held, stands it under the headset and stores the factor for the rig of later scenes.
class VRCalibrationManager : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> headset;
    engine::Ref<engine::GameObject> avatarRoot;
    engine::Ref<engine::Transform> avatarEyeLevel;
    engine::Ref<engine::Text> statusText;

    void Update() override;

    void CalibrateAndSave();
    void PulseBothControllers();
};
