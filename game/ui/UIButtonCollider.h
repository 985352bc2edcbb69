#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"

namespace Tarn {

// Turns the trigger volume of a key object under a UI button into a physical key: while a fingertip
// is inside, the key's visual (the key object's parent) sinks in and the button clicks at once, then
// again after a longer first delay and after each shorter delay while the finger stays.
class UIButtonCollider : public engine::Behaviour {
public:
    bool CanBeHeldDown = true;
    float InitialHoldDownDelay = 0.5f;
    float HoldDownDelay = 0.1f;
    bool AnimateKey = true;
    // Local z of the visual while pressed (0 when released).
    float PressedInZValue = 0.01f;
    float PressInSpeed = 15.0f;

    int FingersInside() const { return run_->fingersInside; }
    int HoldClickCount() const { return run_->holdClickCount; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    struct Run {
        engine::Ref<engine::Button> uiButton;
        int fingersInside = 0;
        bool readyToClick = true;
        int holdClickCount = 0;
        float lastClickTime = 0.0f;
        engine::Ref<engine::BoxCollider> keyCollider;
        float initialColliderZ = 0.0f;
    };

    static bool IsFinger(const engine::Collider& other);
    void Travel(float visualZ, float colliderZ);
    void WhilePressed();
    void WhileReleased();

    engine::Fresh<Run> run_;
};

}  // namespace Tarn
