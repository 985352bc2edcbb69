/*
 * Runs a controller's layers as state clocks with parameter-driven transitions, then turns avatar
 * bones toward IK and look-at goals. Per-animator values live in `rt_`, while names, states and
 * transitions are read from the controller that `rt_->bound` points at. Sync ties the two together
 * and must come before code that indexes `rt_->params` or `rt_->layers`; the public entry points
 * that use them call it directly or through ParamFor or ValidLayer. In a frame, UpdateStates
 * advances the clocks and fires transitions. RunIKPass then resets the goals to the current pose,
 * lets receivers change them, and solves limbs before the look-at.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorIKReceiver.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Debug.h"

namespace engine {

TARN_REGISTER_COMPONENT(Animator);

namespace {
using ParamType = AnimatorControllerParameterType;

// A goal outside the range lands on the last slot instead of indexing past the array. A negative
// value becomes a huge size_t in the cast and is clamped the same way.
size_t Slot(AvatarIKGoal goal) {
    return std::clamp<size_t>(static_cast<size_t>(goal), 0, kIKGoalCount - 1);
}

// NaN and infinities become 0, so a bad weight switches its effect off. The explicit test is
// needed because std::clamp would hand NaN back unchanged.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Trigger leaves the switch instead of returning, so the last line also gives a result for a value
// outside the enum.
const char* ParamTypeName(ParamType type) {
    switch (type) {
        case ParamType::Float:
            return "float";
        case ParamType::Int:
            return "int";
        case ParamType::Bool:
            return "bool";
        case ParamType::Trigger:
            break;
    }
    return "trigger";
}

// Bools and triggers share their storage, so either setter works on either.
bool Compatible(ParamType have, ParamType want) {
    const auto flag = [](ParamType t) { return t == ParamType::Bool || t == ParamType::Trigger; };
    return have == want || (flag(have) && flag(want));
}

// Built by appending: gcc 12 at -O3 misreads literal + temporary string as an overlapping copy.
std::string Numbered(const char* prefix, int n) {
    std::string out(prefix);
    out.append(std::to_string(n));
    return out;
}

// Depth first, parent before children, with the root itself included: when names repeat, the first
// in that order wins.
Transform* FindByName(Transform& root, const std::string& name) {
    if (root.gameObject().name == name) return &root;
    for (Transform* child : root.Children())
        if (Transform* found = FindByName(*child, name)) return found;
    return nullptr;
}

// Only UnscaledTime replaces the caller's dt; AnimatePhysics is stepped here just like Normal.
float Seconds(float dt, AnimatorUpdateMode mode) {
    return mode == AnimatorUpdateMode::UnscaledTime ? Time::UnscaledDeltaTime() : dt;
}
}  // namespace

// "Layer.State" is compared and hashed piece by piece: state checks run every frame and must not
// build strings.
bool AnimatorStateInfo::IsName(const std::string& stateName) const {
    // A blank info, as given for a layer that plays nothing, matches no name at all.
    if (name.empty()) return false;
    if (stateName == name) return true;
    const std::string_view s(stateName);
    // The length test comes first, so the index of the dot is in range. With layer "Base" and
    // state "Run", "Base.Run" passes: 8 == 4 + 1 + 3, the front and back match, and character 4 is
    // the dot.
    return s.size() == layerName.size() + 1 + name.size() && s.starts_with(layerName) &&
           s[layerName.size()] == '.' && s.ends_with(name);
}

namespace {
// Takes the running hash as input, so hashing "Base", "." and "Run" in turn gives the same result
// as hashing "Base.Run" in one go. InfoFor relies on this to get a path hash without joining
// strings.
uint32_t HashOn(uint32_t h, std::string_view text) {
    for (const char c : text) {
        // Without the cast, a char above 127 would be sign-extended where char is signed, and the
        // same name would hash differently from platform to platform.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    return h;
}
constexpr uint32_t kHashStart = 2166136261u;  // FNV-1a
}  // namespace

// The unsigned hash is reinterpreted as int, so ids may be negative. They are only good for
// equality tests; a negative id does not mean "not found".
int Animator::StringToHash(std::string_view name) {
    return static_cast<int>(HashOn(kHashStart, name));
}

// ---- binding to the controller --------------------------------------------------------------------

void Animator::Sync() const {
    // A different controller object drops all parameter values and layer states. The same object
    // with a changed number of parameters or layers goes through AddMissing instead, which keeps
    // what still fits.
    const AnimatorController* c = runtimeAnimatorController.get();
    if (!rt_->synced || c != rt_->bound) {
        ResetRuntime();
        return;
    }
    if (c && (rt_->params.size() != c->parameters.size() || rt_->layers.size() != c->layers.size()))
        AddMissing();
}

// Const because reading methods such as GetFloat may be the first to bind; `rt_` is mutable for
// that reason. Bones, goals and the set of given warnings are left alone here.
void Animator::ResetRuntime() const {
    rt_->bound = runtimeAnimatorController.get();
    rt_->synced = true;
    rt_->paramHashes.clear();
    rt_->params.clear();
    rt_->layers.clear();
    AddMissing();
}

// A controller that grew after binding (scenes may add states late) keeps the values set so far.
void Animator::AddMissing() const {
    const AnimatorController* c = rt_->bound;
    if (!c) return;
    // Entries past the controller's new end are cut first. `paramHashes` and `params` must keep
    // equal lengths and the controller's order, since one index serves all three lists. Values are
    // kept by index, not by name: with 3 values held and 5 parameters declared, the first 3 stay
    // and defaults are added for 3 and 4.
    rt_->paramHashes.resize(std::min(rt_->paramHashes.size(), c->parameters.size()));
    rt_->params.resize(rt_->paramHashes.size());
    for (size_t i = rt_->params.size(); i < c->parameters.size(); ++i) {
        const AnimatorControllerParameter& p = c->parameters[i];
        rt_->paramHashes.push_back(StringToHash(p.name));
        // A trigger starts unset even when its `defaultBool` is true.
        rt_->params.push_back({p.defaultFloat, p.defaultInt, p.defaultBool && p.type == ParamType::Bool});
    }
    rt_->layers.resize(std::min(rt_->layers.size(), c->layers.size()));
    for (size_t i = rt_->layers.size(); i < c->layers.size(); ++i) {
        LayerRuntime l;
        l.weight = Clamp01(c->layers[i].defaultWeight);
        rt_->layers.push_back(l);
    }
    for (size_t i = 0; i < c->layers.size(); ++i) {
        const AnimatorControllerLayer& desc = c->layers[i];
        LayerRuntime& l = rt_->layers[i];
        // When the playing state's index no longer exists, the layer's clocks and any running fade
        // are dropped. Only the weight survives, as the last member of the initializer.
        if (l.state >= static_cast<int>(desc.states.size())) l = LayerRuntime{-1, 0, -1, 0, 0, 0, l.weight};
        // FindState gives a negative index for an unknown name, so a missing default state falls
        // back to the layer's first one.
        if (l.state < 0 && !desc.states.empty()) l.state = std::max(0, desc.FindState(desc.defaultState));
    }
}

// Clearing `synced` makes the Sync at the end rebuild parameters and layers even though the
// controller is the same. Emptying the bone cache forces new searches by name, and emptying
// `facing` has the look-at directions measured again. Warnings already given are not repeated.
void Animator::Rebind() {
    rt_->synced = false;
    rt_->bones.fill(nullptr);
    rt_->boneNames.fill({});
    rt_->goals = {};
    rt_->lookAt = {};
    rt_->facing = {};
    Sync();
}

// The key, not the message, decides what counts as a repeat. Callers therefore put into it
// whatever should be reported separately, such as the wanted type in ParamCheck.
void Animator::WarnOnce(const std::string& key, const std::string& message) const {
    if (!rt_->warned.insert(key).second) return;
    Debug::LogWarning("Animator on '" + gameObject().name + "': " + message, this);
}

// ---- parameters ---------------------------------------------------------------------------------------

int Animator::ParamCheck(int index, const std::string& label, ParamType type) const {
    // This must come before `bound` is dereferenced: without a controller the index is -1, and
    // this return is what keeps the null pointer from being followed.
    if (index < 0) {
        WarnOnce(label, "parameter " + label + " does not exist");
        return -1;
    }
    const ParamType have = rt_->bound->parameters[static_cast<size_t>(index)].type;
    if (!Compatible(have, type)) {
        WarnOnce(label + "/" + ParamTypeName(type),
                 "parameter " + label + " is a " + ParamTypeName(have) + ", not a " + ParamTypeName(type));
        return -1;
    }
    return index;
}

int Animator::ParamFor(const std::string& name, ParamType type) const {
    Sync();
    const int index = rt_->bound ? rt_->bound->FindParameter(name) : -1;
    // The quoted name is only needed for a warning; a found parameter of the right type skips it.
    if (index >= 0 && Compatible(rt_->bound->parameters[static_cast<size_t>(index)].type, type)) return index;
    return ParamCheck(index, "'" + name + "'", type);
}

// The hash's position in `paramHashes` is the parameter's index in the controller and in `params`.
// Should two names share a hash, the first one is used.
int Animator::ParamFor(int id, ParamType type) const {
    Sync();
    const auto it = std::find(rt_->paramHashes.begin(), rt_->paramHashes.end(), id);
    const int index = it == rt_->paramHashes.end() ? -1 : static_cast<int>(it - rt_->paramHashes.begin());
    return ParamCheck(index, Numbered("#", id), type);
}

// Replaces the whole value, so the fields of the other types go back to zero. That is harmless
// because a parameter is read through the field of its own type, with bools and triggers sharing
// `b`. An index of -1 from ParamFor makes the call do nothing.
void Animator::SetParam(int index, const ParamValue& value) {
    if (index >= 0) rt_->params[static_cast<size_t>(index)] = value;
}

void Animator::SetFloat(const std::string& name, float value) {
    SetParam(ParamFor(name, ParamType::Float), {value, 0, false});
}
void Animator::SetFloat(int id, float value) {
    SetParam(ParamFor(id, ParamType::Float), {value, 0, false});
}
void Animator::SetInteger(const std::string& name, int value) {
    SetParam(ParamFor(name, ParamType::Int), {0.0f, value, false});
}
void Animator::SetInteger(int id, int value) {
    SetParam(ParamFor(id, ParamType::Int), {0.0f, value, false});
}
void Animator::SetBool(const std::string& name, bool value) {
    SetParam(ParamFor(name, ParamType::Bool), {0.0f, 0, value});
}
void Animator::SetBool(int id, bool value) {
    SetParam(ParamFor(id, ParamType::Bool), {0.0f, 0, value});
}
void Animator::SetTrigger(const std::string& name) {
    SetParam(ParamFor(name, ParamType::Trigger), {0.0f, 0, true});
}
void Animator::SetTrigger(int id) {
    SetParam(ParamFor(id, ParamType::Trigger), {0.0f, 0, true});
}
// Clears the flag by hand; otherwise a trigger stays set until a transition that names it in a
// condition fires.
void Animator::ResetTrigger(const std::string& name) {
    SetParam(ParamFor(name, ParamType::Trigger), {0.0f, 0, false});
}
void Animator::ResetTrigger(int id) {
    SetParam(ParamFor(id, ParamType::Trigger), {0.0f, 0, false});
}

float Animator::GetFloat(const std::string& name) const {
    const int i = ParamFor(name, ParamType::Float);
    return i < 0 ? 0.0f : rt_->params[static_cast<size_t>(i)].f;
}
float Animator::GetFloat(int id) const {
    const int i = ParamFor(id, ParamType::Float);
    return i < 0 ? 0.0f : rt_->params[static_cast<size_t>(i)].f;
}
int Animator::GetInteger(const std::string& name) const {
    const int i = ParamFor(name, ParamType::Int);
    return i < 0 ? 0 : rt_->params[static_cast<size_t>(i)].i;
}
int Animator::GetInteger(int id) const {
    const int i = ParamFor(id, ParamType::Int);
    return i < 0 ? 0 : rt_->params[static_cast<size_t>(i)].i;
}
bool Animator::GetBool(const std::string& name) const {
    const int i = ParamFor(name, ParamType::Bool);
    return i >= 0 && rt_->params[static_cast<size_t>(i)].b;
}
bool Animator::GetBool(int id) const {
    const int i = ParamFor(id, ParamType::Bool);
    return i >= 0 && rt_->params[static_cast<size_t>(i)].b;
}

// Asks the controller directly, without ParamFor, so testing for an optional parameter logs no
// warning.
bool Animator::HasParameter(const std::string& name) const {
    return runtimeAnimatorController && runtimeAnimatorController->FindParameter(name) >= 0;
}

int Animator::parameterCount() const {
    return runtimeAnimatorController ? static_cast<int>(runtimeAnimatorController->parameters.size()) : 0;
}

// ---- layers ---------------------------------------------------------------------------------------------

int Animator::layerCount() const {
    Sync();
    return static_cast<int>(rt_->layers.size());
}

// Syncs through layerCount, so after a true result both `rt_->bound` and the entry in
// `rt_->layers` can be used without further checks. Without a controller the list is empty and no
// index is valid.
bool Animator::ValidLayer(int layer) const {
    return layer >= 0 && layer < layerCount();
}

int Animator::GetLayerIndex(const std::string& layerName) const {
    Sync();
    if (!rt_->bound) return -1;
    const auto& layers = rt_->bound->layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

std::string Animator::GetLayerName(int layerIndex) const {
    return ValidLayer(layerIndex) ? rt_->bound->layers[static_cast<size_t>(layerIndex)].name : std::string{};
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (!ValidLayer(layerIndex)) {
        WarnOnce(Numbered("layer#", layerIndex), Numbered("layer ", layerIndex) + " does not exist");
        return;
    }
    // A non-finite weight keeps the old one here, unlike Clamp01, which would turn it into 0 and
    // silence the layer.
    if (std::isfinite(weight))
        rt_->layers[static_cast<size_t>(layerIndex)].weight = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layerIndex) const {
    return ValidLayer(layerIndex) ? rt_->layers[static_cast<size_t>(layerIndex)].weight : 0.0f;
}

// ---- states ---------------------------------------------------------------------------------------------

const AnimatorState* Animator::StateAt(int layer, int state) const {
    if (!rt_->bound || layer < 0 || layer >= static_cast<int>(rt_->bound->layers.size())) return nullptr;
    const auto& states = rt_->bound->layers[static_cast<size_t>(layer)].states;
    return state >= 0 && state < static_cast<int>(states.size()) ? &states[static_cast<size_t>(state)]
                                                                 : nullptr;
}

// With no such state the result keeps its defaults, with an empty name. This is how
// GetNextAnimatorStateInfo answers outside a transition, when `next` is -1.
AnimatorStateInfo Animator::InfoFor(int layer, int state, float time) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateAt(layer, state);
    if (!s) return info;
    info.name = s->name;
    info.layerName = rt_->bound->layers[static_cast<size_t>(layer)].name;
    info.shortNameHash = StringToHash(s->name);
    info.fullPathHash = static_cast<int>(HashOn(HashOn(HashOn(kHashStart, info.layerName), "."), s->name));
    info.normalizedTime = time;
    info.length = s->length;
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (!ValidLayer(layerIndex)) return {};
    const LayerRuntime& l = rt_->layers[static_cast<size_t>(layerIndex)];
    return InfoFor(layerIndex, l.state, l.time);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
    if (!ValidLayer(layerIndex)) return {};
    const LayerRuntime& l = rt_->layers[static_cast<size_t>(layerIndex)];
    return InfoFor(layerIndex, l.next, l.nextTime);
}

bool Animator::IsInTransition(int layerIndex) const {
    return ValidLayer(layerIndex) && rt_->layers[static_cast<size_t>(layerIndex)].next >= 0;
}

// A negative `layer` searches all layers in order; otherwise only that one can match, and an index
// that does not exist gives -1.
int Animator::LayerWithState(const std::string& stateName, int layer) const {
    Sync();
    if (!rt_->bound) return -1;
    const auto& layers = rt_->bound->layers;
    for (size_t i = 0; i < layers.size(); ++i)
        if ((layer < 0 || layer == static_cast<int>(i)) && layers[i].FindState(stateName) >= 0)
            return static_cast<int>(i);
    return -1;
}

void Animator::StartState(int layer, int state, float normalizedTime) {
    LayerRuntime& l = rt_->layers[static_cast<size_t>(layer)];
    // `kKeepTime` is negative infinity, so NaN and other non-finite times behave the same way. If
    // "Run" is at 0.4, playing "Run" leaves it at 0.4, playing "Idle" starts at 0, and an explicit
    // 0.25 starts there in either case. A state that is only being faded to counts as not playing
    // yet.
    const bool keep = normalizedTime == kKeepTime || !std::isfinite(normalizedTime);
    l.time = keep ? (l.state == state ? l.time : 0.0f) : normalizedTime;
    l.state = state;
    // Cancels a running fade; otherwise its end would replace the state just started.
    l.next = -1;
}

void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    const int l = LayerWithState(stateName, layer);
    if (l < 0) {
        WarnOnce("state '" + stateName + "'", "state '" + stateName + "' could not be found");
        return;
    }
    StartState(l, rt_->bound->layers[static_cast<size_t>(l)].FindState(stateName), normalizedTime);
}

void Animator::Play(int stateNameHash, int layer, float normalizedTime) {
    Sync();
    if (rt_->bound) {
        const auto& layers = rt_->bound->layers;
        for (size_t i = 0; i < layers.size(); ++i) {
            if (layer >= 0 && layer != static_cast<int>(i)) continue;
            for (size_t s = 0; s < layers[i].states.size(); ++s) {
                const std::string& n = layers[i].states[s].name;
                // The id may be the hash of the bare state name or of its "Layer.State" path. With
                // several matches, the first in layer order and then state order is taken.
                if (StringToHash(n) == stateNameHash ||
                    StringToHash(layers[i].name + "." + n) == stateNameHash)
                    return StartState(static_cast<int>(i), static_cast<int>(s), normalizedTime);
            }
        }
    }
    WarnOnce(Numbered("state #", stateNameHash), Numbered("state #", stateNameHash) + " could not be found");
}

void Animator::CrossFade(const std::string& stateName, float durationSeconds, int layer,
                         float normalizedTime) {
    // Written as a negation so that NaN also takes the immediate path, along with zero and
    // negative durations.
    if (!(durationSeconds > 0.0f)) return Play(stateName, layer, normalizedTime);
    const int l = LayerWithState(stateName, layer);
    if (l < 0) {
        WarnOnce("state '" + stateName + "'", "state '" + stateName + "' could not be found");
        return;
    }
    LayerRuntime& rl = rt_->layers[static_cast<size_t>(l)];
    // Only the target is set up; `state` stays the current one until UpdateLayer sees the duration
    // used up. A fade started during another replaces its target and starts the count anew.
    rl.next = rt_->bound->layers[static_cast<size_t>(l)].FindState(stateName);
    // `kKeepTime` has no meaning for a fade's target and becomes 0 here.
    rl.nextTime = std::isfinite(normalizedTime) ? normalizedTime : 0.0f;
    rl.elapsed = 0.0f;
    rl.duration = durationSeconds;
}

void Animator::UpdateStates(float dt) {
    Sync();
    if (!rt_->bound) return;
    // `speed` scales the step itself, so it affects the states' clocks and the progress of fades
    // alike. A negative speed runs the clocks backwards.
    const float step = Seconds(dt, updateMode) * speed;
    if (!std::isfinite(step)) return;
    for (int i = 0; i < static_cast<int>(rt_->layers.size()); ++i) UpdateLayer(i, step);
}

// Turns seconds into a fraction of the state's length: a 2 s state at speed 1 gains 0.25 from a
// step of 0.5 s. Time never drops below 0, so backward play stops at the start, even for a looping
// state.
float Animator::Advance(const AnimatorState& state, float time, float step) const {
    // A state without length has ended as soon as it starts; no division by zero.
    if (!(state.length > 0.0f) || !std::isfinite(state.length)) return std::max(time, 1.0f);
    return std::max(0.0f, time + step * state.speed / state.length);
}

// `before` and `now` are the clock on either side of this update. A state that does not loop keeps
// answering true once past its exit time, so its conditions may come true later and still fire the
// transition.
bool Animator::ExitReached(const AnimatorState& state, float before, float now, float exitTime) const {
    if (!state.loop) return now >= exitTime;
    // An exit time of 1 or more is passed once, not once per loop. Below 1 the floors count
    // passes: with exit time 0.9, going from 0.75 to 1.0 moves the floor from -1 to 0 and counts,
    // while going from 1.0 to 1.25 stays at 0 and does not.
    if (exitTime >= 1.0f) return before < exitTime && now >= exitTime;
    // A looping state passes its exit time once per loop.
    return std::floor(now - exitTime) > std::floor(before - exitTime);
}

bool Animator::ConditionHolds(const AnimatorCondition& c) const {
    const int index = rt_->bound->FindParameter(c.parameter);
    // An unknown parameter fails the condition in all modes, even IfNot and NotEqual.
    if (index < 0) return false;
    const ParamType type = rt_->bound->parameters[static_cast<size_t>(index)].type;
    const ParamValue& v = rt_->params[static_cast<size_t>(index)];
    // Everything is compared as float, with bools and triggers as 0 or 1, so one switch serves all
    // types.
    const float value = type == ParamType::Float ? v.f
                        : type == ParamType::Int ? static_cast<float>(v.i)
                                                 : v.b;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return value != 0.0f;
        case AnimatorConditionMode::IfNot:
            return value == 0.0f;
        case AnimatorConditionMode::Greater:
            return value > c.threshold;
        case AnimatorConditionMode::Less:
            return value < c.threshold;
        case AnimatorConditionMode::Equals:
            return value == c.threshold;
        case AnimatorConditionMode::NotEqual:
            break;
    }
    return value != c.threshold;
}

bool Animator::CanFire(const AnimatorStateTransition& t, int layer, float before) const {
    if (!t.hasExitTime && t.conditions.empty()) return false;  // would fire every frame
    const LayerRuntime& l = rt_->layers[static_cast<size_t>(layer)];
    const AnimatorState* current = StateAt(layer, l.state);
    if (!current) return false;
    if (t.hasExitTime && !ExitReached(*current, before, l.time, t.exitTime)) return false;
    // all_of is true for an empty list, so a transition with only an exit time fires on that
    // alone.
    return std::all_of(t.conditions.begin(), t.conditions.end(),
                       [&](const AnimatorCondition& c) { return ConditionHolds(c); });
}

void Animator::Fire(const AnimatorStateTransition& t, int layer, int destination) {
    // Firing uses up the triggers named in its conditions. Parameters are shared by all layers and
    // layers update in index order, so a later layer no longer sees such a trigger in this frame.
    for (const AnimatorCondition& c : t.conditions) {
        const int index = rt_->bound->FindParameter(c.parameter);
        if (index >= 0 && rt_->bound->parameters[static_cast<size_t>(index)].type == ParamType::Trigger)
            rt_->params[static_cast<size_t>(index)].b = false;
    }
    LayerRuntime& l = rt_->layers[static_cast<size_t>(layer)];
    const float offset = std::isfinite(t.offset) ? t.offset : 0.0f;
    if (t.duration > 0.0f) {
        l.next = destination;
        l.nextTime = offset;
        l.elapsed = 0.0f;
        l.duration = t.duration;
    } else {
        // Without a positive duration the switch is immediate. The clock has already advanced in
        // this update, so the new state shows exactly `offset` until the next one.
        l.state = destination;
        l.time = offset;
    }
}

void Animator::UpdateLayer(int layer, float step) {
    LayerRuntime& l = rt_->layers[static_cast<size_t>(layer)];
    const AnimatorState* current = StateAt(layer, l.state);
    if (!current) return;
    // Kept from before the advance, because ExitReached has to know which stretch of time this
    // update covered.
    const float before = l.time;
    l.time = Advance(*current, l.time, step);
    if (const AnimatorState* next = StateAt(layer, l.next)) {
        l.nextTime = Advance(*next, l.nextTime, step);
        // The absolute value lets a fade finish even when the clocks run backwards. With duration
        // 0.25 and steps of 0.1, elapsed goes 0.1, 0.2, 0.3 and the third update completes it.
        l.elapsed += std::abs(step);
        if (l.elapsed >= l.duration) {
            l.state = l.next;
            // The target keeps the time it gathered during the fade, so its clock does not jump
            // when it becomes the current state.
            l.time = l.nextTime;
            l.next = -1;
        }
        return;  // no new transition starts while one runs
    }
    const AnimatorControllerLayer& desc = rt_->bound->layers[static_cast<size_t>(layer)];
    // Transitions from any state are checked before the current state's own.
    for (const bool anyState : {true, false}) {
        for (const AnimatorStateTransition& t : desc.transitions) {
            // An empty `from` marks a transition from any state. The first pass takes only those,
            // the second only the ones that name the current state.
            if (t.from.empty() != anyState || (!anyState && t.from != current->name)) continue;
            const int destination = desc.FindState(t.to);
            // Transitions to unknown states are passed over. The self test stops an any-state
            // transition whose conditions stay true from restarting its own target in each update.
            if (destination < 0 || (anyState && destination == l.state && !t.canTransitionToSelf)) continue;
            if (!CanFire(t, layer, before)) continue;
            Fire(t, layer, destination);
            // At most one transition fires per layer and update; among those that could, the one
            // declared first in its pass wins.
            return;
        }
    }
}

// ---- bones ----------------------------------------------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    const int i = static_cast<int>(bone);
    if (i < 0 || i >= kHumanBoneCount) return nullptr;
    const size_t slot = static_cast<size_t>(i);
    // A directly assigned transform takes precedence over the name, and needs no search.
    if (Transform* direct = avatar.boneTransforms[slot].Get()) return direct;
    const std::string& name = avatar.boneNames[slot];
    if (name.empty()) return nullptr;
    // A cached bone counts only while the avatar still asks for the same name and the reference is
    // still set. Failed searches are not cached, so a bone added later is found, at the price of
    // walking the hierarchy on each call until then.
    if (rt_->boneNames[slot] == name && rt_->bones[slot]) return rt_->bones[slot].Get();
    Transform* found = FindByName(transform(), name);
    rt_->bones[slot] = found;
    rt_->boneNames[slot] = found ? name : std::string{};
    return found;
}

// ---- IK -------------------------------------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) {
    rt_->goals[Slot(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
    rt_->goals[Slot(goal)].rotation = rotation;
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    rt_->goals[Slot(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    rt_->goals[Slot(goal)].rotationWeight = Clamp01(weight);
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const {
    return rt_->goals[Slot(goal)].position;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const {
    return rt_->goals[Slot(goal)].rotation;
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
    return rt_->goals[Slot(goal)].positionWeight;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
    return rt_->goals[Slot(goal)].rotationWeight;
}
void Animator::SetLookAtPosition(const Vector3& position) {
    rt_->lookAt.position = position;
}
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    rt_->lookAt.weight = Clamp01(weight);
    rt_->lookAt.body = Clamp01(bodyWeight);
    rt_->lookAt.head = Clamp01(headWeight);
    rt_->lookAt.eyes = Clamp01(eyesWeight);
    rt_->lookAt.clamp = Clamp01(clampWeight);
}
Vector3 Animator::GetLookAtPosition() const {
    return rt_->lookAt.position;
}
float Animator::GetLookAtWeight() const {
    return rt_->lookAt.weight;
}

// Starting from the current pose means that a weight left over from an earlier frame holds the
// limb where it is unless a receiver moves the goal. A goal whose end bone is missing keeps its
// old values, and SolveLimb skips it.
void Animator::ResetGoals() {
    for (int g = 0; g < kIKGoalCount; ++g) {
        const auto goal = static_cast<AvatarIKGoal>(g);
        if (Transform* end = GetBoneTransform(LimbOf(goal).end)) {
            rt_->goals[Slot(goal)].position = end->Position();
            rt_->goals[Slot(goal)].rotation = end->Rotation();
        }
    }
}

void Animator::RunIKPass() {
    Sync();
    if (!rt_->bound) return;
    const auto& layers = rt_->bound->layers;
    // Without a layer that asks for IK, nothing is solved, whatever weights are set.
    if (std::none_of(layers.begin(), layers.end(), [](const auto& l) { return l.ikPass; })) return;
    ResetGoals();
    std::vector<Ref<Component>>& receivers = rt_->receivers;
    receivers.clear();
    gameObject().GetComponents(rt_->components);
    for (Component* c : rt_->components)
        if (dynamic_cast<AnimatorIKReceiver*>(c)) receivers.emplace_back(c);
    // Receivers are called once per IK layer, but the goals are shared: a later layer's values
    // overwrite an earlier one's, and solving happens once, after all of them.
    for (size_t layer = 0; layer < layers.size(); ++layer) {
        if (!layers[layer].ikPass) continue;
        for (const Ref<Component>& c : receivers)
            if (c && c->Enabled())
                dynamic_cast<AnimatorIKReceiver*>(c.Get())->OnAnimatorIK(static_cast<int>(layer));
        if (!IsActiveAndEnabled()) return;  // a receiver switched us off
    }
    for (int g = 0; g < kIKGoalCount; ++g) SolveLimb(static_cast<AvatarIKGoal>(g));
    SolveLookAt();
}

// Goes through the system so that the pose from before is remembered and the next solve does not
// start from this one's result. Without a system the rotation is set directly and nothing puts it
// back.
void Animator::WriteBone(Transform& bone, const Quaternion& worldRotation) {
    if (AnimationSystem* system = AnimationSystem::Find())
        system->WriteRotation(*this, bone, worldRotation);
    else
        bone.SetRotation(worldRotation);
}

void Animator::SolveLimb(AvatarIKGoal goal) {
    const Goal& g = rt_->goals[Slot(goal)];
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) return;
    const IKLimbBones limb = LimbOf(goal);
    Transform* upper = GetBoneTransform(limb.upper);
    Transform* lower = GetBoneTransform(limb.lower);
    Transform* end = GetBoneTransform(limb.end);
    if (!upper || !lower || !end) return;
    // The whole limb is read before anything is written, as turning the upper bone would also move
    // the two below it.
    const TwoBoneIKChain chain{upper->Position(), lower->Position(), end->Position(),
                               upper->Rotation(), lower->Rotation(), end->Rotation()};
    TwoBoneIKGoal ik;
    ik.target = g.position;
    ik.targetRotation = g.rotation;
    ik.positionWeight = g.positionWeight;
    ik.rotationWeight = g.rotationWeight;
    const TwoBoneIKResult r = SolveTwoBoneIK(chain, ik);
    // Bones are written from the root down, because a child's world rotation changes when its
    // parent turns. With only a rotation weight, the upper and lower bones stay untouched; with
    // only a position weight, the end bone is left to follow the lower one.
    if (g.positionWeight > 0.0f) {
        WriteBone(*upper, r.rootRotation);
        WriteBone(*lower, r.midRotation);
    }
    if (g.rotationWeight > 0.0f) WriteBone(*end, r.tipRotation);
}

// Stores the body's forward direction in the bone's own axes, so a rig whose head or eye axes
// point elsewhere still looks the right way. Another bone in the slot is measured afresh;
// otherwise the stored direction turns along with the bone.
Vector3 Animator::FacingOf(size_t slot, Transform& bone) {
    Facing& f = rt_->facing[slot];
    if (f.bone.Get() != &bone) {
        // The bone faces the way the body does the first time it is asked to look.
        f.bone = &bone;
        f.local = Quat::Inverse(bone.Rotation()) * transform().Forward();
    }
    return bone.Rotation() * f.local;
}

void Animator::SolveLookAt() {
    const LookAt& look = rt_->lookAt;
    Transform* head = GetBoneTransform(HumanBodyBones::Head);
    if (look.weight <= 0.0f || !head || !Finite(look.position)) return;
    const HumanBodyBones eyes[] = {HumanBodyBones::LeftEye, HumanBodyBones::RightEye};
    for (size_t i = 0; i < 2; ++i)  // the eyes' facing is taken before the head turns them
        if (Transform* eye = GetBoneTransform(eyes[i]); eye && look.eyes > 0.0f) FacingOf(i + 1, *eye);
    // The largest turn in degrees: a clamp of 0.75 allows 45. It applies before the weights, and
    // to head and eyes alike.
    const float limit = 180.0f * (1.0f - look.clamp);
    const Vector3 face = FacingOf(0, *head);
    const Vector3 to = look.position - head->Position();
    const float angle = std::min(Vec3::Angle(face, to), limit);
    Vector3 axis = Vec3::Normalized(Vec3::Cross(face, to));
    // The cross product vanishes when the target is straight ahead or straight behind. Ahead, the
    // angle is 0 and the axis does not matter; behind, the head needs some axis to turn about and
    // takes its own up.
    if (Vec3::SqrMagnitude(axis) == 0.0f) axis = head->Up();
    if (angle > 0.0f) {
        // Taken before the spine turns, which carries the head along. The head's turn is applied
        // to this rotation, so the spine's share is not added a second time.
        const Quaternion headStart = head->Rotation();
        std::array<Transform*, 3> spine{};
        size_t spineBones = 0;
        for (HumanBodyBones b : {HumanBodyBones::Spine, HumanBodyBones::Chest, HumanBodyBones::UpperChest})
            if (Transform* t = GetBoneTransform(b)) spine[spineBones++] = t;
        // The body's share is split evenly and adds up along nested bones. With an angle of 90,
        // weight 1, body 0.5 and three spine bones, the total is 45 and each adds 15, so the
        // topmost ends up turned by 45.
        const float bodyAngle = spineBones == 0 ? 0.0f : angle * look.weight * look.body;
        for (size_t i = 0; i < spineBones; ++i)
            if (spine[i] != head && bodyAngle > 0.0f)
                WriteBone(*spine[i], Quat::AngleAxis(bodyAngle / static_cast<float>(spineBones), axis) *
                                         spine[i]->Rotation());
        // The head turns at least as far as the body. With an angle of 90, weight 1, head 0.2 and
        // body 0.5 it gets 45 rather than 18, and so does not lag behind the chest that carries
        // it.
        const float headAngle =
            angle * look.weight * std::max(look.head, bodyAngle > 0.0f ? look.body : 0.0f);
        WriteBone(*head, Quat::AngleAxis(headAngle, axis) * headStart);
    }
    if (look.eyes <= 0.0f) return;
    for (size_t i = 0; i < 2; ++i) {
        Transform* eye = GetBoneTransform(eyes[i]);
        if (!eye) continue;
        // Read after the head was written, so the eyes cover only what the head left over. If 30
        // degrees remain within the limit, weight 1 and eyes 0.5 turn them by 15.
        const Vector3 eyeFace = FacingOf(i + 1, *eye);
        const Vector3 eyeTo = look.position - eye->Position();
        const Vector3 eyeAxis = Vec3::Normalized(Vec3::Cross(eyeFace, eyeTo));
        // No axis means that the target is straight ahead or exactly behind; the eye then keeps
        // its pose.
        if (Vec3::SqrMagnitude(eyeAxis) == 0.0f) continue;
        const float eyeAngle = std::min(Vec3::Angle(eyeFace, eyeTo), limit) * look.weight * look.eyes;
        WriteBone(*eye, Quat::AngleAxis(eyeAngle, eyeAxis) * eye->Rotation());
    }
}

// ---- lifecycle ------------------------------------------------------------------------------------------

void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Register(*this);
}

void Animator::OnDisable() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Unregister(*this);
}

void Animator::OnDestroy() {
    if (AnimationSystem* system = AnimationSystem::Find()) system->Unregister(*this);
}

}  // namespace engine
