#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/util/FloatEvent.h"

namespace engine {
class AudioClip;
class AudioSource;
class ConfigurableJoint;
class HingeJoint;
class Rigidbody;
}  // namespace engine

namespace Tarn {

class Grabbable;

// A grabbed handle that swings about its local X axis on a hinge. Held, it turns toward the hand in
// every physics step; each frame its angle becomes a percentage of the hinge's range, and it switches
// up near 100 and down near 0, once per crossing.
class Lever : public engine::Behaviour {
public:
    float MinimumXRotation = -45.0f;
    float MaximumXRotation = 45.0f;
    float InitialXRotation = 0.0f;
    std::shared_ptr<engine::AudioClip> SwitchOnSound;
    std::shared_ptr<engine::AudioClip> SwitchOffSound;
    float SwitchTolerance = 1.25f;
    bool UseSmoothLook = true;
    float SmoothLookSpeed = 15.0f;
    bool AllowPhysicsForces = true;
    bool ReturnToCenter = true;
    float ReturnLookSpeed = 5.0f;
    bool SnapToGrabber = false;
    bool DropLeverOnActivation = false;
    float LeverPercentage = 0.0f;
    bool ShowEditorGizmos = true;
    engine::EventList<> onLeverDown;
    engine::EventList<> onLeverUp;
    FloatEvent onLeverChange;

    bool SwitchedUp() const { return run_->switchedUp; }

    // Overridable operations, in slot order.
    virtual void OnLeverDown();
    virtual float GetAnglePercentage(float currentAngle);
    virtual void SetLeverAngle(float angle);
    virtual void OnLeverChange(float percentage);
    virtual void OnLeverUp();

    // One physics step of the held (or returning) rotation.
    void UpdateHeldRotation();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct Run {
        engine::Ref<Grabbable> grabbable;
        engine::Ref<engine::Rigidbody> rigid;
        engine::Ref<engine::AudioSource> audioSource;
        bool switchedUp = false;
        engine::Ref<engine::ConfigurableJoint> limitJoint;
        engine::Ref<engine::HingeJoint> hinge;
        engine::Vector3 lastLocalAngles{0.0f};
        engine::Quaternion heldRotationOffset{1.0f, 0.0f, 0.0f, 0.0f};
    };
    void Switch(bool up);
    bool Held() const;

    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoGrabbable;
    engine::Fresh<bool> warnedZeroRange;
};

}  // namespace Tarn
