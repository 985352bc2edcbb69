#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/util/FloatFloatEvent.h"
#include "game/util/Vector2Event.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace Tarn {

class Grabbable;

// A grabbed stick that tilts about its local X and Y within one pair of limits, pivoting on its parent's
// origin. Held, it points at the hand; each frame it reports both tilts as percentages and as a vector
// from -1 to 1.
class JoystickControl : public engine::Behaviour {
public:
    float DeadZone = 0.001f;
    float MinDegrees = -45.0f;
    float MaxDegrees = 45.0f;
    float LeverPercentageX = 0.0f;
    float LeverPercentageY = 0.0f;
    engine::Vector2 LeverVector{0.0f, 0.0f};
    bool UseSmoothLook = true;
    float SmoothLookSpeed = 15.0f;
    bool KinematicWhileInactive = false;
    FloatFloatEvent onJoystickChange;
    Vector2Event onJoystickVectorChange;

    // Overridable operations, in slot order.
    virtual void OnJoystickChange(engine::Vector2 joystickVector);
    virtual void OnJoystickChange(float leverX, float leverY);

    void UpdateJoystickRotation();

    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct Run {
        engine::Ref<Grabbable> grabbable;
        engine::Ref<engine::Rigidbody> rigid;
        engine::Vector3 lastLocalAngles{0.0f};
        float angleX = 0.0f;
        float angleY = 0.0f;
    };
    void StopBody();

    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoGrabbable;
    engine::Fresh<bool> warnedNoBody;
    engine::Fresh<bool> warnedZeroRange;
};

}  // namespace Tarn
