#pragma once

#include <functional>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/input/InputAction.h"
#include "game/input/InputTypes.h"

namespace Tarn {

enum class RotationMechanic { Snap = 0, Smooth = 1 };

using BeforeRotateHandler = std::function<void()>;
using AfterRotateHandler = std::function<void()>;

// Turns the rig by stick input, in fixed steps when the stick is flicked sideways or continuously while
// it is held. Around each snap turn it raises the two static events, so hands and held objects keep
// their pose relative to the rig while it jumps to its new heading.
class PlayerRotation : public engine::Behaviour {
public:
    bool AllowInput = true;
    std::vector<InputAxis> inputAxis{InputAxis::RightThumbStickAxis};
    engine::InputActionReference RotateAction;
    RotationMechanic RotationType = RotationMechanic::Snap;
    float SnapRotationAmount = 45.0f;
    float SmoothTurnSpeed = 40.0f;
    float SmoothTurnMinInput = 0.1f;

    static inline engine::Event<> OnBeforeRotate;
    static inline engine::Event<> OnAfterRotate;

    virtual void DoSnapRotation(float input);
    virtual void DoSmoothRotation(float input);
    virtual float GetAxisInput();
    virtual bool RecentlySnapTurned();

    void Update() override;

private:
    void TurnBy(float degrees);

    // A copy starts from rest.
    struct TurnState {
        float lastSnapTime = 0.0f;
        float turnAmount = 0.0f;
        float currentInput = 0.0f;
        float previousInput = 0.0f;
    };
    engine::Fresh<TurnState> state;
};

}  // namespace Tarn
