#pragma once

#include "engine/core/World.h"
#include "game/rig/SmoothLocomotion.h"

namespace Tarn {

// What a player rig is made of. The body stands with its bottom on `position`.
struct PlayerRigOptions {
    engine::Vector3 position{0.0f};
    float yaw = 0.0f;
    MovementControllerType controllerType = MovementControllerType::CharacterController;
    // The capsule is sized for a head at this height, so a player of that height starts out standing on
    // the floor rather than sunk into it.
    float standingEyeHeight = 1.7f;
    bool smoothLocomotion = true;
    bool gravity = true;
    // The head and hands follow the tracked devices; tests that pose them by hand switch this off.
    bool trackDevices = true;
    // The body's own colliders sit on a layer the ground queries leave out.
    int playerLayer = 2;
    int groundedLayers = 1;
    // The body's hit zones for enemy attacks ("HeadHitZone" under the head, "TorsoHitZone") and the feet's
    // hazard sensor ("FootSensor" at the body's bottom): triggers with kinematic bodies on layer 2, so
    // that rays pass them and static or transform-moved zones still report.
    bool bodyHitZones = false;
    // A ray pointer for world-space panels ("UIPointer" with its line and cursor) on the right controller.
    bool uiPointer = false;
};

// Character-capsule body: its centre hangs below the rig's origin, as the locomotion's own set-up
// makes it.
constexpr float kRigCapsuleCenter = -0.25f;
constexpr float kRigCapsuleSkin = 0.001f;

// The player rig, with the object names and tags the rig's components look up:
//   "PlayerController" (tag "Player": controller, body, locomotion, gravity)
//     "CameraRig" / "TrackingSpace" / "CenterEyeAnchor" (tag "MainCamera", camera)
//                                   / "LeftControllerAnchor", "RightControllerAnchor"
// Works at run time and inside a scene build; the components wake once the tree is complete.
engine::GameObject* BuildPlayerRig(const PlayerRigOptions& options = {});

}  // namespace Tarn
