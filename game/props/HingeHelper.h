#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/grab/GrabbableEvents.h"
#include "game/util/FloatEvent.h"

namespace engine {
class AudioClip;
class Rigidbody;
class Text;
}  // namespace engine

namespace Tarn {

// Reports the angle of a grabbed object turning on a hinge about its local Y, and the angle snapped to
// a step with a click, a haptic tick and its own event; stops the object dead when it is let go.
class HingeHelper : public GrabbableEvents {
public:
    bool SnapToDegrees = false;
    float SnapDegrees = 5.0f;
    engine::Ref<engine::Transform> SnapGraphics;
    std::shared_ptr<engine::AudioClip> SnapSound;
    float RandomizePitch = 0.001f;
    float SnapHaptics = 0.5f;
    engine::Ref<engine::Text> LabelToUpdate;
    FloatEvent onHingeChange;
    FloatEvent onHingeSnapChange;

    void OnHingeChange(float hingeAngle);
    void OnSnapChange(float snappedAngle);
    void OnRelease() override;

    void Start() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::Rigidbody> rigid;
        float lastAngle = 0.0f;
        float lastSnapAngle = 0.0f;
    };
    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoBody;
    engine::Fresh<bool> warnedNoGrabbable;
    engine::Fresh<bool> warnedNoStep;
};

}  // namespace Tarn
