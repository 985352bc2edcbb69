#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {
class AudioClip;
class Rigidbody;
}  // namespace engine

namespace Tarn {

// Makes a hinged door feel physical: open and close sounds, a slow shut door settled dead, a shut door
// held while it is locked or its handle not turned far enough, and a bolt that slides with the handle.
class DoorHelper : public engine::Behaviour {
public:
    std::shared_ptr<engine::AudioClip> DoorOpenSound;
    std::shared_ptr<engine::AudioClip> DoorCloseSound;
    bool RequireHandleTurnToOpen = false;
    // Local rotation about Y of 270 is the handle at rest.
    engine::Ref<engine::Transform> HandleFollower;
    float DegreesTurned = 0.0f;
    float DegreesTurnToOpen = 10.0f;
    engine::Ref<engine::Transform> DoorLockTransform;
    float AngularVelocitySnapDoor = 0.2f;
    float angle = 0.0f;
    float AngularVelocity = 0.2f;
    bool DoorIsLocked = false;
    float lockPos = 0.0f;

    bool HandleBlocksOpening() const { return run_->handleBlocksOpening; }

    void Start() override;
    void Update() override;

private:
    struct Run {
        bool handleBlocksOpening = false;
        float lockStartX = 0.0f;
        engine::Ref<engine::Rigidbody> rigid;
        bool playedOpenSound = false;
        bool readyToPlayCloseSound = false;
    };
    void Play(const std::shared_ptr<engine::AudioClip>& clip);

    engine::Fresh<Run> run_;
    engine::Fresh<bool> warnedNoBody;
};

}  // namespace Tarn
