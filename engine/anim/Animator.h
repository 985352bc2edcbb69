#pragma once

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/Avatar.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms, CullCompletely };

struct AnimatorStateInfo {
    std::string name;  // empty when the layer plays nothing
    std::string layerName;
    int shortNameHash = 0;
    int fullPathHash = 0;         // hash of "Layer.State"
    float normalizedTime = 0.0f;  // grows past 1 (loops count in the whole part)
    float length = 0.0f;          // seconds
    float speed = 1.0f;
    bool loop = false;

    // True for the state's own name or its "Layer.State" path.
    bool IsName(const std::string& stateName) const;
};

// Plays an AnimatorController's state graph, holds its parameters and layer weights, and runs the
// humanoid IK pass over the avatar's bones. Nothing here plays clips: states only keep time.
class Animator : public Behaviour {
public:
    // Passed as normalizedTime: keep the time when the state already plays, else start at 0.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    std::shared_ptr<AnimatorController> runtimeAnimatorController;
    Avatar avatar;
    bool applyRootMotion = false;
    bool isHuman = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    float speed = 1.0f;

    static int StringToHash(std::string_view name);

    // Parameters. Unknown names and wrong types are ignored, with one warning per name.
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    void SetInteger(const std::string& name, int value);
    void SetInteger(int id, int value);
    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);
    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    int GetInteger(const std::string& name) const;
    int GetInteger(int id) const;
    bool GetBool(const std::string& name) const;  // triggers read as set or not
    bool GetBool(int id) const;
    bool HasParameter(const std::string& name) const;
    int parameterCount() const;

    // Layers.
    int layerCount() const;
    int GetLayerIndex(const std::string& layerName) const;  // -1 when none
    std::string GetLayerName(int layerIndex) const;         // empty when out of range
    void SetLayerWeight(int layerIndex, float weight);      // clamped to 0..1; non-finite ignored
    float GetLayerWeight(int layerIndex) const;             // 0 when out of range

    // States. A layer of -1 means the first layer that has the state.
    void Play(const std::string& stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateNameHash, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(const std::string& stateName, float durationSeconds, int layer = -1,
                   float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
    bool IsInTransition(int layerIndex) const;

    // Humanoid bones, from the avatar; null when unmapped or not found under this object.
    Transform* GetBoneTransform(HumanBodyBones bone) const;
    // Back to the controller's defaults (parameters, states, weights, IK) and bones looked up anew.
    void Rebind();

    // IK goals, read and written in OnAnimatorIK. Each pass starts with the goals at the limb ends'
    // current pose; weights (0..1) stay as set.
    void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
    void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vector3 GetIKPosition(AvatarIKGoal goal) const;
    Quaternion GetIKRotation(AvatarIKGoal goal) const;
    float GetIKPositionWeight(AvatarIKGoal goal) const;
    float GetIKRotationWeight(AvatarIKGoal goal) const;
    void SetLookAtPosition(const Vector3& position);
    // clampWeight 0 lets the head turn freely, 0.5 up to 90 degrees, 1 not at all.
    void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f,
                         float eyesWeight = 0.0f, float clampWeight = 0.5f);
    Vector3 GetLookAtPosition() const;
    float GetLookAtWeight() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the animation layer each frame.
    void UpdateStates(float dt);
    void RunIKPass();

private:
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct LayerRuntime {
        int state = -1;
        float time = 0.0f;
        int next = -1;
        float nextTime = 0.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        float weight = 0.0f;
    };
    struct Goal {
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
        float positionWeight = 0.0f;
        float rotationWeight = 0.0f;
    };
    struct LookAt {
        Vector3 position{0.0f};
        float weight = 0.0f;
        float body = 0.0f;
        float head = 1.0f;
        float eyes = 0.0f;
        float clamp = 0.5f;
    };
    // A bone's facing direction in its own axes, taken the first time it looks at something.
    struct Facing {
        Ref<Transform> bone;
        Vector3 local{0.0f, 0.0f, 1.0f};
    };
    struct Runtime {
        const AnimatorController* bound = nullptr;
        bool synced = false;
        std::vector<int> paramHashes;
        std::vector<ParamValue> params;
        std::vector<LayerRuntime> layers;
        std::set<std::string> warned;
        std::array<Ref<Transform>, kHumanBoneCount> bones{};
        std::array<std::string, kHumanBoneCount> boneNames{};
        std::array<Goal, kIKGoalCount> goals{};
        LookAt lookAt;
        std::array<Facing, 3> facing{};  // head, left eye, right eye
        // Scratch lists of the IK pass, kept so that a frame's pass allocates nothing.
        std::vector<Component*> components;
        std::vector<Ref<Component>> receivers;
    };

    void Sync() const;
    void ResetRuntime() const;
    void AddMissing() const;
    void WarnOnce(const std::string& key, const std::string& message) const;
    // Index of a parameter of the given type, warning once when there is none.
    int ParamFor(const std::string& name, AnimatorControllerParameterType type) const;
    int ParamFor(int id, AnimatorControllerParameterType type) const;
    int ParamCheck(int index, const std::string& label, AnimatorControllerParameterType type) const;
    void SetParam(int index, const ParamValue& value);
    const AnimatorState* StateAt(int layer, int state) const;
    AnimatorStateInfo InfoFor(int layer, int state, float time) const;
    bool ValidLayer(int layer) const;
    int LayerWithState(const std::string& stateName, int layer) const;
    void StartState(int layer, int state, float normalizedTime);

    void UpdateLayer(int layer, float step);
    float Advance(const AnimatorState& state, float time, float step) const;
    bool ExitReached(const AnimatorState& state, float before, float now, float exitTime) const;
    bool ConditionHolds(const AnimatorCondition& condition) const;
    bool CanFire(const AnimatorStateTransition& t, int layer, float before) const;
    void Fire(const AnimatorStateTransition& t, int layer, int destination);

    void ResetGoals();
    void SolveLimb(AvatarIKGoal goal);
    void SolveLookAt();
    Vector3 FacingOf(size_t slot, Transform& bone);
    void WriteBone(Transform& bone, const Quaternion& worldRotation);

    mutable Fresh<Runtime> rt_;
};

}  // namespace engine
