#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/util/FloatFloatEvent.h"
#include "game/util/Vector2Event.h"

namespace Tarn {

class Grabbable;

// A two-axis stick of two hinges that turn toward the holding hand and ease back when let go. Every
// frame it reports the hinge angles as percentages of their ranges and as a vector in -1..1: the y
// hinge gives x (sideways), the x hinge gives y (forward and back).
class JoystickVehicleControl : public engine::Behaviour {
public:
    engine::Ref<Grabbable> JoystickGrabbable;
    bool UseSmoothLook = true;
    float SmoothLookSpeed = 15.0f;
    engine::Ref<engine::Transform> HingeXTransform;
    float MinXAngle = -45.0f;
    float MaxXAngle = 45.0f;
    engine::Ref<engine::Transform> HingeYTransform;
    float MinYAngle = -45.0f;
    float MaxYAngle = 45.0f;
    // Per second back to rest once let go; 0 or less leaves the stick where it was let go.
    float ReturnToCenterSpeed = 5.0f;
    // Vector components smaller than this read 0; 0 or less switches it off.
    float DeadZone = 0.001f;
    FloatFloatEvent onJoystickChange;
    Vector2Event onJoystickVectorChange;
    float LeverPercentageX = 0.0f;
    float LeverPercentageY = 0.0f;
    engine::Vector2 LeverVector{0.0f};

    virtual void OnJoystickChange(float leverX, float leverY) { onJoystickChange.Invoke(leverX, leverY); }
    virtual void CallJoystickEvents();
    virtual void OnJoystickChange(const engine::Vector2& vector) { onJoystickVectorChange.Invoke(vector); }

    void Update() override;

private:
    enum Warning { NoHinge = 1, NoGrabber = 2, EmptyRangeX = 4, EmptyRangeY = 8 };
    void WarnOnce(Warning which, const char* message);
    // Turns the hinge toward the target within its limits, about x or about y.
    void LookAtTarget(engine::Transform& hinge, const engine::Vector3& target, bool aboutX);
    // Where the angle lies between the limits, 0 to 100, unclamped; 50 for an empty range.
    float Percentage(float angle, float min, float max, Warning emptyRange);

    struct State {
        float angleX = 0.0f;
        float angleY = 0.0f;
        engine::Quaternion rotationBeforeLook{1.0f, 0.0f, 0.0f, 0.0f};
        int warned = 0;
    };
    engine::Fresh<State> state_;
};

}  // namespace Tarn
