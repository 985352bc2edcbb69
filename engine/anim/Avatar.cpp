/*
 * Keeps two parallel tables indexed by bone number, one of transforms and one of names. Setting
 * one leaves the other as it was, so a bone can hold both.
 */
#include "engine/anim/Avatar.h"

#include "engine/core/Transform.h"

namespace engine {

namespace {
// Guards the array index; LastBone equals the count and is refused too.
bool InRange(HumanBodyBones bone) {
    const int i = static_cast<int>(bone);
    return i >= 0 && i < kHumanBoneCount;
}
}  // namespace

void Avatar::SetBone(HumanBodyBones bone, Transform* transform) {
    if (!InRange(bone)) return;
    boneTransforms[static_cast<size_t>(bone)] = transform;
}

void Avatar::SetBone(HumanBodyBones bone, const std::string& transformName) {
    if (!InRange(bone)) return;
    boneNames[static_cast<size_t>(bone)] = transformName;
}

void Avatar::MapByBoneNames() {
    for (int i = 0; i < kHumanBoneCount; ++i)
        boneNames[static_cast<size_t>(i)] = std::string(HumanBoneName(static_cast<HumanBodyBones>(i)));
}

void Avatar::Clear() {
    // The avatar's own name is kept.
    boneTransforms.fill(nullptr);
    boneNames.fill({});
}

bool Avatar::IsValid() const {
    // One mapped bone is enough, and a name counts without being resolved.
    for (size_t i = 0; i < boneNames.size(); ++i)
        if (boneTransforms[i] || !boneNames[i].empty()) return true;
    return false;
}

}  // namespace engine
