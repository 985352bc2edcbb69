#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Fits the player's full-body avatar to the player: scaled from the player's height, hung under the
// headset a little behind the head, and turned with the player's heading once it has moved a few degrees.
class CharacterIKFollow : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> FollowTransform;
    engine::Ref<engine::Transform> PlayerTransform;
    float BaseModelHeight = 1.65f;  // metres, the model at scale 1
    float PlayerHeight = 1.65f;     // metres
    engine::Vector3 PositionOffset{0.0f, 0.0f, -0.1f};
    engine::Vector3 LookDownOffset{0.0f, 0.0f, -0.2f};
    float DownLookAngle = 45.0f;  // degrees
    float MaxLookAngle = 90.0f;   // degrees
    float YPositionOffset = 0.0f;
    bool UseLerp = true;
    float LerpSpeed = 20.0f;
    float RotationLerpSpeed = 10.0f;
    float ChangeDegrees = 5.0f;
    bool UnparentOnStart = true;

    void Start() override;
    void Update() override;

    // Scales the body uniformly to PlayerHeight / BaseModelHeight.
    void AdjustPlayerScale();
    void AdjustBodyPosition();
    void UpdateBasePlayerHeight(float height);

private:
    engine::Vector3 HeadOffset(float headAngle) const;

    engine::Quaternion settledRotation{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Quaternion targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool turning = false;
};

}  // namespace Tarn
