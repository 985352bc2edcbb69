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
    // The screen fader on "CenterEyeAnchor".
    bool screenFader = false;
    // The teleport beside the controller: its line, its marker with the destination point as a child, and
    // arcs cast from the controller anchors. It collides with and lands on `groundedLayers`.
    bool teleport = false;
    // Snap turning on the right stick.
    bool playerRotation = false;
    // The choice between teleport and smooth locomotion.
    bool locomotionManager = false;
    // Hands that grab: under each controller anchor a "LeftHandGrabber" / "RightHandGrabber" with a
    // kinematic gravity-free body, a trigger sphere of this radius, the candidate finder, the grabber
    // and its velocity tracker.
    bool grabbers = false;
    float grabberRadius = 0.08f;
    // A ray pointer for world-space panels ("UIPointer" with its line and cursor) on the right controller.
    bool uiPointer = false;
    // "LeftHand" and "RightHand" under the controller anchors: a hand controller driving a posed hand
    // model, with the anchor's grabber (see `grabbers`) as its own.
    bool hands = false;
    // A desktop stand-in for the headset ("VREmulator" on the rig's root), active while no headset is:
    // a left click locks the cursor for mouse look and Escape frees it; the left button is the right
    // trigger, the right button or E the right grip, Q and Z the left grip and trigger, R and F raise and
    // lower the camera.
    bool desktopEmulator = false;
    // Punches from the grabbers (see `grabbers`): each is tagged "Hand" and strikes "Enemy" colliders
    // with the hand's shape, counting towards the combo.
    bool punches = false;
};

// Character-capsule body: its centre hangs below the rig's origin, as the locomotion's own set-up
// makes it.
constexpr float kRigCapsuleCenter = -0.25f;
constexpr float kRigCapsuleSkin = 0.001f;

// The player rig, with the object names and tags the rig's components look up:
//   "PlayerController" (tag "Player": controller, body, locomotion, gravity, teleport, rotation, choice)
//     "CameraRig" / "TrackingSpace" / "CenterEyeAnchor" (tag "MainCamera", camera, fader)
//                                   / "LeftControllerAnchor", "RightControllerAnchor"
//     "TeleportLine" (detached by the teleport when it sets up)
//   "TeleportMarker" / "TeleportDestination", "DirectionIndicator" (a root of its own, so the rig's moves
//                                                                    and turns leave it alone)
//                                       (with grabbers: / "LeftHandGrabber", "RightHandGrabber")
//                                       (with hands: / "LeftHand", "RightHand" / "HandModel")
// Works at run time and inside a scene build; the components wake once the tree is complete.
engine::GameObject* BuildPlayerRig(const PlayerRigOptions& options = {});

}  // namespace Tarn
