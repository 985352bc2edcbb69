/*
 * Fills in the data of a state graph: parameters, and layers holding states and transitions that
 * refer to one another by name. Names are stored without being looked up, so a transition may be
 * added before the states it joins. Parameter calls chain on the controller, while adding a state
 * or transition returns the new element so that its settings can follow. Layer numbers are
 * resolved at the time of the call, so add a layer before the states meant for it.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

namespace engine {

AnimatorStateTransition& AnimatorStateTransition::When(AnimatorConditionMode mode,
                                                       const std::string& parameter, float threshold) {
    // Conditions accumulate: a second When narrows the transition and does not replace the first.
    conditions.push_back({mode, parameter, threshold});
    return *this;
}

AnimatorStateTransition& AnimatorStateTransition::ExitAt(float normalizedTime) {
    // The flag is needed besides the value, since exitTime is already 1 on a transition without an
    // exit time.
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorStateTransition& AnimatorStateTransition::Over(float seconds) {
    duration = seconds;
    return *this;
}

int AnimatorControllerLayer::FindState(const std::string& stateName) const {
    // With duplicate names the first one added is found.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

AnimatorController& AnimatorController::AddParameter(const std::string& parameterName,
                                                     AnimatorControllerParameterType type) {
    AnimatorControllerParameter p;
    p.name = parameterName;
    p.type = type;
    parameters.push_back(p);
    return *this;
}

AnimatorController& AnimatorController::AddFloat(const std::string& parameterName, float defaultValue) {
    AddParameter(parameterName, AnimatorControllerParameterType::Float);
    // AddParameter appends unconditionally, even for a name already present, so back() is the
    // parameter just made.
    parameters.back().defaultFloat = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddInt(const std::string& parameterName, int defaultValue) {
    AddParameter(parameterName, AnimatorControllerParameterType::Int);
    parameters.back().defaultInt = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddBool(const std::string& parameterName, bool defaultValue) {
    AddParameter(parameterName, AnimatorControllerParameterType::Bool);
    parameters.back().defaultBool = defaultValue;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(const std::string& parameterName) {
    return AddParameter(parameterName, AnimatorControllerParameterType::Trigger);
}

int AnimatorController::AddLayer(const std::string& layerName, float defaultWeight) {
    AnimatorControllerLayer layer;
    layer.name = layerName;
    // The passed weight is dropped for the first layer: AddLayer("A", 0.3) on an empty controller
    // gives weight 1.
    layer.defaultWeight = layers.empty() ? 1.0f : defaultWeight;
    layers.push_back(layer);
    return static_cast<int>(layers.size()) - 1;
}

// Resolves any number to an existing layer, making one first if needed, since clamp requires last
// to be at least 0. With two layers, 5 gives layer 1 and -3 gives layer 0.
AnimatorControllerLayer& AnimatorController::LayerAt(int layer) {
    if (layers.empty()) AddLayer("Base Layer");
    const int last = static_cast<int>(layers.size()) - 1;
    return layers[static_cast<size_t>(std::clamp(layer, 0, last))];
}

AnimatorState& AnimatorController::AddState(const std::string& stateName, float length, bool loop,
                                            int layer) {
    AnimatorControllerLayer& l = LayerAt(layer);
    AnimatorState s;
    s.name = stateName;
    s.length = length;
    s.loop = loop;
    l.states.push_back(s);
    if (l.defaultState.empty()) l.defaultState = stateName;
    // The reference points into a vector: adding another state to this layer may move the
    // elements, so finish with it first.
    return l.states.back();
}

AnimatorStateTransition& AnimatorController::AddTransition(const std::string& from, const std::string& to,
                                                           int layer) {
    AnimatorControllerLayer& l = LayerAt(layer);
    AnimatorStateTransition t;
    t.from = from;
    t.to = to;
    l.transitions.push_back(t);
    return l.transitions.back();
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(const std::string& to, int layer) {
    // The braces make an empty source name, which marks the any-state case.
    return AddTransition({}, to, layer);
}

int AnimatorController::FindParameter(const std::string& parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
