#pragma once

#include <string>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
    std::string name;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

// If and IfNot test bools and triggers; Greater and Less floats and ints; Equals and NotEqual ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

// One clip played in place: the graph only needs its length to know when it ends.
struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    float speed = 1.0f;
};

// A transition from one state, or from any state when `from` is empty. It fires when every condition
// holds and, with an exit time, once the source's normalised time reaches `exitTime`. Triggers in its
// conditions are consumed when it fires. A duration of 0 switches at once.
struct AnimatorStateTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float duration = 0.0f;            // seconds
    bool canTransitionToSelf = true;  // any-state transitions only
    float offset = 0.0f;              // normalised time at which the destination starts

    AnimatorStateTransition& When(AnimatorConditionMode mode, const std::string& parameter,
                                  float threshold = 0.0f);
    AnimatorStateTransition& ExitAt(float normalizedTime);
    AnimatorStateTransition& Over(float seconds);
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 0.0f;
    bool ikPass = true;  // calls the IK receivers for this layer
    std::string defaultState;
    std::vector<AnimatorState> states;
    std::vector<AnimatorStateTransition> transitions;

    // -1 when the layer has no state of that name.
    int FindState(const std::string& stateName) const;
};

// The description of a state graph, shared by every animator that plays it. Scenes build it in code.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorControllerParameter> parameters;
    std::vector<AnimatorControllerLayer> layers;

    AnimatorController& AddParameter(const std::string& parameterName, AnimatorControllerParameterType type);
    AnimatorController& AddFloat(const std::string& parameterName, float defaultValue = 0.0f);
    AnimatorController& AddInt(const std::string& parameterName, int defaultValue = 0);
    AnimatorController& AddBool(const std::string& parameterName, bool defaultValue = false);
    AnimatorController& AddTrigger(const std::string& parameterName);
    // The first layer always starts at weight 1. Returns the new layer's index.
    int AddLayer(const std::string& layerName, float defaultWeight = 0.0f);
    // Adds a state to a layer (layer 0 is made when there is none); the first one becomes the default.
    AnimatorState& AddState(const std::string& stateName, float length = 1.0f, bool loop = false,
                            int layer = 0);
    // Adds a transition; `from` empty means any state.
    AnimatorStateTransition& AddTransition(const std::string& from, const std::string& to, int layer = 0);
    AnimatorStateTransition& AddAnyStateTransition(const std::string& to, int layer = 0);

    // -1 when there is no parameter of that name.
    int FindParameter(const std::string& parameterName) const;

private:
    AnimatorControllerLayer& LayerAt(int layer);
};

}  // namespace engine
