#pragma once

#include <string>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// A panel floating ahead of the head that shows the enemy hit last: its name and an easing health bar.
// It follows the head even while hidden, so it is in place at the next hit.
class VRTargetHUD : public engine::Behaviour {
public:
    // The display of the scene, or none; the last one created wins.
    static VRTargetHUD* Instance();

    engine::Ref<engine::GameObject> uiContainer;  // the panel shown and hidden, a child of this object
    engine::Ref<engine::Text> enemyNameText;
    engine::Ref<engine::Image> healthBarFill;
    float displayDuration = 5.0f;
    float distanceFromFace = 2.5f;
    float smoothSpeed = 5.0f;
    engine::Ref<engine::Transform> headsetCamera;  // the main camera when not set

    void Awake() override;
    void Start() override;
    void Update() override;

    void RegisterHit(const std::string& enemyName, float currentHealth, float maxHealth);

private:
    void UpdateDisplayTimer();
    void FollowHead();
    void AnimateHealthFill();
    void SetShown(bool shown);

    engine::Fresh<float> displayTimer;
    engine::Fresh<bool> isVisible;
    engine::Fresh<float> targetFill;
};
