#pragma once

#include <array>
#include <string>

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;

// Which transform plays each humanoid bone. A bone is given either directly (a Ref, remapped when the
// tree is copied) or by the name of a transform under the animator's object.
struct Avatar {
    std::string name;
    std::array<Ref<Transform>, kHumanBoneCount> boneTransforms{};
    std::array<std::string, kHumanBoneCount> boneNames{};

    void SetBone(HumanBodyBones bone, Transform* transform);
    void SetBone(HumanBodyBones bone, const std::string& transformName);
    // Names every bone after its enumerator ("Hips", "LeftUpperArm", …), for skeletons built that way.
    void MapByBoneNames();
    void Clear();

    // Some bone is mapped.
    bool IsValid() const;
};

}  // namespace engine
