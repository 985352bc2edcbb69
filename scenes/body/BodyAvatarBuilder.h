#pragma once

#include "engine/core/World.h"

namespace engine {
class Animator;
class Collider;
class RigBuilder;
class TwoBoneIKConstraint;
}  // namespace engine

class VRKickManager;

namespace Tarn {

class CharacterIK;
class CharacterIKFollow;

struct BodyAvatarOptions {
    std::string name = "PlayerBody";
    engine::Vector3 position{0.0f};
    int groundedLayers = 1;  // layer mask of the floor the feet stand on
};

// One leg of the avatar: the bones the kick swings and the constraint the trackers drive.
struct BodyAvatarLeg {
    engine::Transform* upperLeg = nullptr;
    engine::Transform* lowerLeg = nullptr;
    engine::Transform* foot = nullptr;
    engine::TwoBoneIKConstraint* constraint = nullptr;
    engine::Transform* target = nullptr;
    engine::Transform* hint = nullptr;
    engine::Collider* kickCollider = nullptr;  // trigger with a kick hit box, off until the kicks want it
};

struct BodyAvatar {
    engine::GameObject* root = nullptr;
    engine::Animator* animator = nullptr;
    engine::RigBuilder* rigBuilder = nullptr;
    CharacterIK* ik = nullptr;
    CharacterIKFollow* follow = nullptr;
    engine::Transform* hips = nullptr;
    engine::Transform* eyeLevel = nullptr;  // marker at the eyes, local height 1.55 at scale 1
    BodyAvatarLeg left, right;
};

// A 1.65 m humanoid facing +Z, one object carrying the animator (with "ForwardVelocity" and
// "TrackersActive"), the rig builder, CharacterIK and CharacterIKFollow; each leg has a two-bone
// constraint with a foot target and a knee hint, and a kick trigger under a kinematic body on its foot.
// Works at run time and inside a scene build.
BodyAvatar BuildBodyAvatar(const BodyAvatarOptions& options = {});

struct BodyRig {
    BodyAvatar main, mirror;
    engine::Transform* leftTracker = nullptr;
    engine::Transform* rightTracker = nullptr;
    VRKickManager* kicks = nullptr;
};

// The main body, its mirror copy, two foot-tracker objects and the kick manager wired to all of them.
// `trackingSpace` places the tracker poses (world axes when null).
BodyRig BuildBodyRig(const BodyAvatarOptions& main, const BodyAvatarOptions& mirror,
                     engine::Transform* trackingSpace = nullptr);

}  // namespace Tarn
