/*
 * Builds a small humanoid out of plain objects in the current world, gives it an animator with a
 * single state, and offers comparisons and a probe for checking what animation and IK do to it.
 * The skeleton is put together in code, so the tests need no model file and can work out bone
 * positions by hand.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace tarn::test {
using namespace engine;

// Each axis has its own tolerance check, so a failure names the axis that is off.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline bool SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 1e-3f) {
    return Quat::Angle(a, b) <= degrees;
}

// Test-only receiver: runs a hook in each IK pass and records the layers it saw.
class IKProbe : public Behaviour, public AnimatorIKReceiver {
public:
    // Optional; without it the probe only records.
    std::function<void(Animator&, int)> hook;
    // Grows by one entry per pass and is never cleared here, so repeated frames add up.
    std::vector<int> layers;
    void OnAnimatorIK(int layerIndex) override {
        layers.push_back(layerIndex);
        // The animator is looked up on the probe's own object and used unchecked, so with a hook
        // set both must sit on the same object.
        if (hook) hook(*GetComponent<Animator>(), layerIndex);
    }
};

// A small humanoid, T-pose, facing +Z, every bone named as its HumanBodyBones value so the avatar can
// map by name. Legs bend slightly forward at the knee and arms slightly back at the elbow.
struct Humanoid {
    GameObject* root = nullptr;
    Animator* animator = nullptr;

    // Dereferences the result directly, so ask only for bones the avatar has mapped.
    Transform& Bone(HumanBodyBones bone) const { return *animator->GetBoneTransform(bone); }
};

// The offset is relative to the parent bone, not to the avatar's root.
inline Transform* AddBone(const char* name, Transform* parent, const Vector3& local) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(local);
    return &g->transform();
}

inline std::shared_ptr<AnimatorController> OneStateController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer");
    c->AddState("Idle", 1.0f, true);
    return c;
}

inline Humanoid MakeHumanoid(const Vector3& at = Vector3(0.0f)) {
    Humanoid h;
    h.root = GameObject::Create("Avatar");
    h.root->transform().SetPosition(at);
    Transform* hips = AddBone("Hips", &h.root->transform(), {0, 1.0f, 0});
    // The sign mirrors x for the two sides. Down the leg the heights are 1.0 - 0.45 - 0.45, which
    // leaves the foot 0.1 above the root, and the knee's 0.03 forward is taken back at the foot.
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        Transform* upper = AddBone(left ? "LeftUpperLeg" : "RightUpperLeg", hips, {0.1f * side, 0, 0});
        Transform* lower = AddBone(left ? "LeftLowerLeg" : "RightLowerLeg", upper, {0, -0.45f, 0.03f});
        AddBone(left ? "LeftFoot" : "RightFoot", lower, {0, -0.45f, -0.03f});
    }
    Transform* spine = AddBone("Spine", hips, {0, 0.15f, 0});
    Transform* chest = AddBone("Chest", spine, {0, 0.15f, 0});
    Transform* neck = AddBone("Neck", chest, {0, 0.2f, 0});
    Transform* head = AddBone("Head", neck, {0, 0.1f, 0});
    AddBone("LeftEye", head, {-0.03f, 0.05f, 0.08f});
    AddBone("RightEye", head, {0.03f, 0.05f, 0.08f});
    for (const float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        Transform* shoulder =
            AddBone(left ? "LeftShoulder" : "RightShoulder", chest, {0.05f * side, 0.15f, 0});
        Transform* upper = AddBone(left ? "LeftUpperArm" : "RightUpperArm", shoulder, {0.1f * side, 0, 0});
        // The elbow's 0.02 back is undone at the hand, which ends 0.05 + 0.1 + 0.28 + 0.25 = 0.68
        // out from the middle, level with the shoulder.
        Transform* lower = AddBone(left ? "LeftLowerArm" : "RightLowerArm", upper, {0.28f * side, 0, -0.02f});
        AddBone(left ? "LeftHand" : "RightHand", lower, {0.25f * side, 0, 0.02f});
    }
    h.animator = h.root->AddComponent<Animator>();
    h.animator->runtimeAnimatorController = OneStateController();
    // Comes last because it finds the bones by name, so they must all exist by now.
    h.animator->avatar.MapByBoneNames();
    return h;
}

}  // namespace tarn::test
