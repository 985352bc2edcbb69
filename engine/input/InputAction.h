#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

namespace engine {

// Button: performs when its control crosses the press point. Value: starts when it leaves rest, then
// performs on every change. PassThrough: performs on every change, never starts or cancels.
enum class InputActionType { Value, Button, PassThrough };
enum class InputActionPhase { Disabled, Waiting, Started, Performed, Canceled };

// A binding path split into its parts, e.g. "<XRController>{LeftHand}/{grip}", "<Mouse>/scroll/y" or
// "<XRHand>{RightHand}/pinchStrength". "<Keyboard>/keys(w,s,a,d)" reads four keys (up, down, left,
// right) as a 2D vector of length at most 1, for actions that take a stick. XRHand paths read hand-tracking
// devices only, XRController paths controllers only, so a tracked hand and a controller on the same side
// never mix.
struct InputBindingPath {
    enum class Layout { XRController, XRHMD, XRHand, Keyboard, Mouse };
    enum class Hand { Any, Left, Right };

    Layout layout = Layout::Keyboard;
    Hand hand = Hand::Any;
    std::string control;                // lower-case, without braces
    char component = 0;                 // 'x' or 'y' to read one axis of a 2D control
    std::vector<std::string> features;  // XR feature names tried in order
    KeyCode key = KeyCode::None;
    bool keyVector = false;  // the four keys of a "keys(up,down,left,right)" control
    KeyCode vectorKeys[4] = {KeyCode::None, KeyCode::None, KeyCode::None, KeyCode::None};

    // Refuses an unknown layout, usage or control with a message in `error`.
    static std::optional<InputBindingPath> Parse(const std::string& path, std::string* error = nullptr);
};

struct InputActionContext {
    std::string_view actionName;  // the action's own name: copy it to keep it past the callback
    InputActionPhase phase = InputActionPhase::Waiting;
    float value = 0;  // magnitude of the control
    Vector2 vector{0.0f};
    double time = 0;

    template <class T>
    T ReadValue() const;
};
template <>
inline float InputActionContext::ReadValue<float>() const {
    return value;
}
template <>
inline Vector2 InputActionContext::ReadValue<Vector2>() const {
    return vector;
}

struct InputActionState;

// A handle to an action: copies refer to the same action, as every holder of an asset's action does.
// A default-constructed handle is empty and reads as a disabled action at rest.
class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;

    InputAction() = default;
    explicit InputAction(const std::string& name, InputActionType type = InputActionType::Button,
                         const std::string& binding = {});

    explicit operator bool() const { return state_ != nullptr; }
    std::string Name() const;
    InputActionType Type() const;
    // False, with a warning, for a path that does not parse; the action keeps its other bindings.
    bool AddBinding(const std::string& path);
    std::vector<std::string> Bindings() const;

    void Enable() const;
    void Disable() const;  // cancels a started or performed action first
    bool Enabled() const;
    InputActionPhase Phase() const;

    // Disabled actions read 0. A 2D control read as float gives its length; a 1D one read as a
    // vector gives (value, 0).
    template <class T>
    T ReadValue() const;
    bool IsPressed() const;
    bool WasPressedThisFrame() const;
    bool WasReleasedThisFrame() const;
    bool WasPerformedThisFrame() const;

    Event<const InputActionContext&>& Started() const;
    Event<const InputActionContext&>& Performed() const;
    Event<const InputActionContext&>& Canceled() const;

    bool operator==(const InputAction& o) const { return state_ == o.state_; }

    // The input layer's once-per-frame update of one enabled action.
    static void Sample(InputActionState& state, double time);

private:
    float ReadFloat() const;
    Vector2 ReadVector() const;
    std::shared_ptr<InputActionState> state_;
};

template <>
inline float InputAction::ReadValue<float>() const {
    return ReadFloat();
}
template <>
inline Vector2 InputAction::ReadValue<Vector2>() const {
    return ReadVector();
}

class InputActionMap {
public:
    explicit InputActionMap(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    InputAction AddAction(const std::string& name, InputActionType type = InputActionType::Button,
                          const std::string& binding = {});
    InputAction FindAction(const std::string& name) const;  // empty handle when missing
    const std::vector<InputAction>& Actions() const { return actions_; }
    void Enable() const;
    void Disable() const;
    bool Enabled() const;  // every action enabled

private:
    std::string name_;
    std::vector<InputAction> actions_;
};

// Maps in the asset's order; references to maps stay valid as more are added.
class InputActionAsset {
public:
    explicit InputActionAsset(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    InputActionMap& AddActionMap(const std::string& name);
    const InputActionMap* FindActionMap(const std::string& name) const;
    // "Map/Action", or the first action of that name in any map.
    InputAction FindAction(const std::string& path) const;
    const std::deque<InputActionMap>& ActionMaps() const { return maps_; }
    void Enable() const;
    void Disable() const;

private:
    std::string name_;
    std::deque<InputActionMap> maps_;
};

// A scene's pointer to an action of an asset.
class InputActionReference {
public:
    InputActionReference() = default;
    explicit InputActionReference(InputAction action) : action_(std::move(action)) {}
    InputActionReference(const InputActionAsset& asset, const std::string& path)
        : action_(asset.FindAction(path)) {}
    static InputActionReference Create(InputAction action) { return InputActionReference(std::move(action)); }
    InputAction Action() const { return action_; }
    explicit operator bool() const { return static_cast<bool>(action_); }

private:
    InputAction action_;
};

// Either a reference to an asset's action or an action defined in place; the reference wins.
struct InputActionProperty {
    InputActionReference reference;
    InputAction action;
    InputAction Action() const { return reference ? reference.Action() : action; }
};

}  // namespace engine
