#pragma once

#include "engine/core/World.h"
#include "engine/input/InputAction.h"

namespace Tarn {

class TarnPlayerController;

// Raises or lowers the player rig so that the camera stands at a chosen height, shortly after the first
// frame and whenever its action fires; it can undo its change.
class CalibratePlayerHeight : public engine::Behaviour {
public:
    float DesiredPlayerHeight = 1.65f;  // metres
    engine::Ref<TarnPlayerController> PlayerController;
    bool CalibrateOnStart = true;
    engine::InputAction CalibrateHeightAction;

    void CalibrateHeight(float desiredHeight);
    void CalibrateHeight();
    float GetCurrentPlayerHeight() const;
    virtual void SetInitialOffset();
    void ResetPlayerHeight();

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    engine::Routine CalibrateAfterDelay();
    void OnCalibrateHeightPerformed(const engine::InputActionContext& context);

    float initialYOffset = 0.0f;
};

}  // namespace Tarn
