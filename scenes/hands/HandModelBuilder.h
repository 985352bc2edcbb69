#pragma once

#include <memory>
#include <string>

#include "engine/anim/AnimatorController.h"
#include "engine/core/World.h"
#include "game/hands/poses/HandPose.h"
#include "game/input/InputTypes.h"

namespace Tarn {

// What one hand model carries besides its joints.
struct HandModelOptions {
    ControllerHand side = ControllerHand::Right;
    bool poser = true;
    bool blender = false;
    bool autoPoser = true;
    bool animator = true;
    // Tip spheres of the auto poser (and, on the hand's own layer, the colliders it must ignore).
    bool tipColliders = true;
};

// A hand model, fingers along its +Z with the palm facing down:
//   "<name>" (animator with "Flex", "Pose" and three layers; poser, blender, auto poser)
//     "Wrist" / "Thumb1" / "Thumb2" / "Thumb3" / "Thumb Tip" (finger-tip collider)
//             / "Index1" … , "Middle1" … , "Ring1" … , "Pinky1" …
// Works at run time and inside a scene build.
engine::GameObject* BuildHandModel(const std::string& name, engine::Transform* parent,
                                   const HandModelOptions& options = {});

// The "Open" (flat) and "Closed" (fist) poses of that model, registered once per world.
void RegisterHandPoses();
std::shared_ptr<HandPose> MakeOpenHandPose();
std::shared_ptr<HandPose> MakeClosedHandPose();

// The animator controller every hand model shares the contract of.
std::shared_ptr<engine::AnimatorController> MakeHandAnimatorController();

}  // namespace Tarn
