#pragma once

#include "engine/core/Fresh.h"
#include "game/grab/GrabbableEvents.h"
#include "game/util/FloatEvent.h"

namespace engine {
class Text;
}

namespace Tarn {

// A wheel turned by one or two hands about its object's z axis. Each frame it held, every holding
// hand's motion around the axis (in the object's own space, which does not turn) adds to the angle;
// the rim (`RotatorObject`) shows it, and the events report it in degrees and scaled to -1..1.
class SteeringWheel : public GrabbableEvents {
public:
    float MinAngle = -360.0f;
    float MaxAngle = 360.0f;
    engine::Ref<engine::Transform> RotatorObject;
    // Per second toward the hands' angle; 0 follows them at once.
    float RotationSpeed = 0.0f;
    bool AllowTwoHanded = true;
    bool ReturnToCenter = false;
    float ReturnToCenterSpeed = 45.0f;
    engine::Ref<engine::Text> DebugText;
    FloatEvent onAngleChange;
    FloatEvent onValueChange;

    float Angle() const;
    float AngleInverted() const { return -Angle(); }
    float RawAngle() const { return state_->targetAngle; }
    float ScaleValue() const;
    float ScaleValueInverted() const { return -ScaleValue(); }
    Grabber* PrimaryGrabber() const { return GetPrimaryGrabber(); }
    Grabber* SecondaryGrabber() const { return GetSecondaryGrabber(); }

    void OnGrab(Grabber* grabber) override;
    // -1 at min, 0 halfway, 1 at max; 0 for an empty range.
    virtual float GetScaledValue(float value, float min, float max) const;
    virtual void UpdateAngleCalculations();
    virtual void ApplyAngleToSteeringWheel(float angle);
    virtual void ReturnToCenterAngle();
    virtual void UpdatePreviousAngle(float angle) { state_->previousTargetAngle = angle; }
    virtual void UpdatePreviewText();
    virtual void CallEvents();

    void Update() override;

    // Signed degrees from b to a about z: negative when a lies clockwise of b seen from the front.
    static float GetRelativeAngle(const engine::Vector3& a, const engine::Vector3& b);
    // The first holder of the right hand, of the left hand; none when no such hand holds the wheel.
    Grabber* GetPrimaryGrabber() const;
    Grabber* GetSecondaryGrabber() const;

private:
    enum Warning { NoRotator = 1, NoGrabbable = 2, EmptyRange = 4 };
    void WarnOnce(Warning which, const char* message) const;
    Grabber* FirstHolder(ControllerHand side) const;
    engine::Vector3 LocalHandPosition(const Grabber& grabber) const;
    // One hand's share of the turn since its last measurement.
    float HandChange(const Grabber& grabber, engine::Vector3& previous);

    struct State {
        engine::Vector3 currentPosition{0.0f};
        engine::Vector3 previousPrimaryPosition{0.0f};
        engine::Vector3 previousSecondaryPosition{0.0f};
        float targetAngle = 0.0f;
        float previousTargetAngle = 0.0f;
        float smoothedAngle = 0.0f;
        int warned = 0;
    };
    mutable engine::Fresh<State> state_;
};

}  // namespace Tarn
