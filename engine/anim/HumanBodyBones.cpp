/*
 * Turns bone numbers into names and IK goals into the three bones of a limb. Both are fixed
 * lookups without state, and the name table depends on the order of the HumanBodyBones
 * enumerators.
 */
#include "engine/anim/HumanBodyBones.h"

#include <array>

namespace engine {

namespace {
// Entry i names the enumerator of value i, so both lists must change together. A swapped pair
// would still compile and give wrong names, and a missing entry would leave an empty one at the
// end. UpperChest stands last, at 54, apart from the Chest at 8.
constexpr std::array<std::string_view, kHumanBoneCount> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "LeftThumbProximal",
    "LeftThumbIntermediate",
    "LeftThumbDistal",
    "LeftIndexProximal",
    "LeftIndexIntermediate",
    "LeftIndexDistal",
    "LeftMiddleProximal",
    "LeftMiddleIntermediate",
    "LeftMiddleDistal",
    "LeftRingProximal",
    "LeftRingIntermediate",
    "LeftRingDistal",
    "LeftLittleProximal",
    "LeftLittleIntermediate",
    "LeftLittleDistal",
    "RightThumbProximal",
    "RightThumbIntermediate",
    "RightThumbDistal",
    "RightIndexProximal",
    "RightIndexIntermediate",
    "RightIndexDistal",
    "RightMiddleProximal",
    "RightMiddleIntermediate",
    "RightMiddleDistal",
    "RightRingProximal",
    "RightRingIntermediate",
    "RightRingDistal",
    "RightLittleProximal",
    "RightLittleIntermediate",
    "RightLittleDistal",
    "UpperChest",
};
}  // namespace

std::string_view HumanBoneName(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    // The sign is tested before the cast, as a negative number would become a huge index.
    // LastBone, 55, is the first value refused above the range.
    return i >= 0 && i < kHumanBoneCount ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

IKLimbBones LimbOf(AvatarIKGoal goal) {
    using B = HumanBodyBones;
    switch (goal) {
        case AvatarIKGoal::LeftFoot:
            return {B::LeftUpperLeg, B::LeftLowerLeg, B::LeftFoot};
        case AvatarIKGoal::RightFoot:
            return {B::RightUpperLeg, B::RightLowerLeg, B::RightFoot};
        case AvatarIKGoal::LeftHand:
            return {B::LeftUpperArm, B::LeftLowerArm, B::LeftHand};
        case AvatarIKGoal::RightHand:
            break;
    }
    // Serves RightHand and also any value outside the enum, so every path returns a limb.
    return {B::RightUpperArm, B::RightLowerArm, B::RightHand};
}

}  // namespace engine
