/*
 * Turns text binding paths into parsed bindings and drives input actions from them. A path is
 * parsed once, when the binding is added. After that, Sample reads the bindings through
 * ReadAction, stores the strongest reading, works out the press edges and lets RunPhases raise
 * started, performed and canceled. An InputAction is a handle on a shared InputActionState, and
 * the InputSystem is handed that same state between Enable and Disable. Maps and assets group such
 * handles and find them by name.
 */
#include "engine/input/InputAction.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/xr/InputDevice.h"
#include "engine/xr/XRSystem.h"

namespace engine {

// Made once by the named InputAction constructor and held by shared_ptr, so a handle and the
// InputSystem it registers with work on the same values and events. Bindings and subscribers stay
// in place through Disable, so an action can be enabled again without setting it up anew.
struct InputActionState {
    std::string name;
    InputActionType type = InputActionType::Button;
    // The path as the caller wrote it, which Bindings() gives back, next to its parsed form, which
    // is what gets read.
    std::vector<std::pair<std::string, InputBindingPath>> bindings;
    InputActionPhase phase = InputActionPhase::Disabled;
    // Signed for a single axis or scalar, but a length for a vector; actuation is the size without
    // sign, used to compare bindings and to test for a press.
    float value = 0;
    float actuation = 0;
    Vector2 vector{0.0f};
    bool pressed = false, pressedThisFrame = false, releasedThisFrame = false, performedThisFrame = false;
    Event<const InputActionContext&> started, performed, canceled;
    // A raw pointer, to be used only while ownerAlive has not expired, because the system may be
    // destroyed before the action is disabled.
    InputSystem* owner = nullptr;
    std::weak_ptr<bool> ownerAlive;
};

namespace {

std::string Lower(std::string s) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII text.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct XRControl {
    // Must be written in lower case, since ResolveControl compares it with a control name that
    // Lower has already converted.
    const char* name;
    std::vector<std::string> features;
};

// Controls of XR devices by their usage or control name; bare names that runtimes report under
// several features try them in order.
const std::vector<XRControl>& XRControls() {
    // Several names may lead to one feature, as "menu" and "menubutton" do. Where two features are
    // listed, ReadXR takes the first one the device reports, so their order is a preference.
    static const std::vector<XRControl> controls = {
        {"grip", {"Grip"}},
        {"trigger", {"Trigger"}},
        {"primary2daxis", {"Primary2DAxis"}},
        {"secondary2daxis", {"Secondary2DAxis"}},
        {"primary2daxisclick", {"Primary2DAxisClick"}},
        {"secondary2daxisclick", {"Secondary2DAxisClick"}},
        {"primary2daxistouch", {"Primary2DAxisTouch"}},
        {"secondary2daxistouch", {"Secondary2DAxisTouch"}},
        {"primarybutton", {"PrimaryButton"}},
        {"secondarybutton", {"SecondaryButton"}},
        {"primarytouch", {"PrimaryTouch"}},
        {"secondarytouch", {"SecondaryTouch"}},
        {"menu", {"MenuButton"}},
        {"menubutton", {"MenuButton"}},
        {"gripbutton", {"GripButton"}},
        {"grippressed", {"GripButton"}},
        {"triggerbutton", {"TriggerButton"}},
        {"triggerpressed", {"TriggerButton"}},
        {"triggertouch", {"TriggerTouch", "IndexTouch"}},
        {"triggertouched", {"TriggerTouch", "IndexTouch"}},
        {"thumbsticktouched", {"Primary2DAxisTouch", "ThumbTouch"}},
        {"thumbstick", {"Primary2DAxis"}},
        {"thumbstickclicked", {"Primary2DAxisClick"}},
        {"touchpad", {"Secondary2DAxis"}},
        {"touchpadclicked", {"Secondary2DAxisClick"}},
        {"touchpadtouched", {"Secondary2DAxisTouch"}},
        {"thumbrest", {"Thumbrest"}},
        {"thumbresttouched", {"Thumbrest"}},
        {"indextouch", {"IndexTouch"}},
        {"thumbtouch", {"ThumbTouch"}},
        {"userpresence", {"UserPresence"}},
        {"istracked", {"IsTracked"}},
        {"deviceposition", {"DevicePosition"}},
        {"devicevelocity", {"DeviceVelocity"}},
        {"deviceangularvelocity", {"DeviceAngularVelocity"}},
    };
    return controls;
}

// Hands have their own table, so "<XRHand>/grip" is refused when parsed. Headsets share the
// controller table, so "<XRHMD>/grip" does parse.
const std::vector<XRControl>& XRHandControls() {
    static const std::vector<XRControl> controls = {
        {"pinchstrength", {"PinchStrength"}},       {"istracked", {"IsTracked"}},
        {"deviceposition", {"DevicePosition"}},     {"indextipposition", {"IndexTipPosition"}},
        {"thumbtipposition", {"ThumbTipPosition"}},
    };
    return controls;
}

// Returns false in all cases, so a parser can report and leave in one expression, as in "condition
// || Fail(...)". The error pointer may be null when the caller does not want the text.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

bool ParseLayout(const std::string& name, InputBindingPath& out, std::string* error) {
    const std::string l = Lower(name);
    if (l == "xrcontroller")
        out.layout = InputBindingPath::Layout::XRController;
    else if (l == "xrhmd")
        out.layout = InputBindingPath::Layout::XRHMD;
    else if (l == "xrhand")
        out.layout = InputBindingPath::Layout::XRHand;
    else if (l == "keyboard")
        out.layout = InputBindingPath::Layout::Keyboard;
    else if (l == "mouse")
        out.layout = InputBindingPath::Layout::Mouse;
    else
        return Fail(error, "unknown device layout <" + name + ">");
    return true;
}

// Reads out.layout, so ParseLayout has to run first. A path without a usage leaves out.hand at its
// default and does not come here.
bool ParseHand(const std::string& usage, InputBindingPath& out, std::string* error) {
    const std::string l = Lower(usage);
    using L = InputBindingPath::Layout;
    if (out.layout != L::XRController && out.layout != L::XRHand)
        return Fail(error, "usage {" + usage + "} needs <XRController> or <XRHand>");
    if (l == "lefthand")
        out.hand = InputBindingPath::Hand::Left;
    else if (l == "righthand")
        out.hand = InputBindingPath::Hand::Right;
    else
        return Fail(error, "unknown usage {" + usage + "}");
    return true;
}

// Expects out.layout, the lower-cased out.control and out.component to be filled in already. It
// checks the control against its layout and stores what reading needs: a key, four keys or a
// feature list.
bool ResolveControl(InputBindingPath& out, std::string* error) {
    using L = InputBindingPath::Layout;
    if (out.layout == L::Keyboard && out.control.starts_with("keys(")) {
        if (out.control.back() != ')') return Fail(error, "missing ')' after the keys");
        // Drops the five characters of "keys(" and the closing bracket: "keys(w,s,a,d)" has 13
        // characters, so 7 are kept from index 5, giving "w,s,a,d".
        const std::string list = out.control.substr(5, out.control.size() - 6);
        size_t from = 0;
        for (int i = 0; i < 4; ++i) {
            const size_t comma = list.find(',', from);
            // The first three names must be followed by a comma and the fourth must not, so both
            // "w,s,a" and "w,s,a,d,e" are refused.
            if ((i < 3) != (comma != std::string::npos))
                return Fail(error, "keys(...) takes four keys: up, down, left, right");
            const std::string name =
                list.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
            const auto key = KeyFromName(name);
            if (!key) return Fail(error, "unknown key '" + name + "'");
            out.vectorKeys[i] = *key;
            from = comma + 1;
        }
        out.keyVector = true;
        // component is 0 when the path named no axis. A trailing "/x" or "/y" is an error here, as
        // it is for single keys and mouse buttons.
        return out.component == 0 || Fail(error, "keys(...) has no axes to pick");
    }
    if (out.layout == L::Keyboard) {
        const auto key = KeyFromName(out.control);
        if (!key) return Fail(error, "unknown key '" + out.control + "'");
        out.key = *key;
        return out.component == 0 || Fail(error, "a key has no axes");
    }
    if (out.layout == L::Mouse) {
        static const char* buttons[] = {"leftbutton", "rightbutton", "middlebutton"};
        static const char* axes[] = {"delta", "scroll", "position"};
        for (const char* b : buttons)
            if (out.control == b) return out.component == 0 || Fail(error, "a mouse button has no axes");
        for (const char* a : axes)
            if (out.control == a) return true;
        return Fail(error, "unknown mouse control '" + out.control + "'");
    }
    const bool hand = out.layout == L::XRHand;
    for (const XRControl& c : hand ? XRHandControls() : XRControls()) {
        if (out.control != c.name) continue;
        // Copied into the binding, so reading it later needs no search through the table.
        out.features = c.features;
        return true;
    }
    return Fail(error,
                std::string(hand ? "unknown hand control '" : "unknown XR control '") + out.control + "'");
}

// Reads "<" NAME ">" ["{" USAGE "}"] "/" CONTROL ["/x" | "/y"]; a control may be braced.
bool ParsePath(const std::string& path, InputBindingPath& out, std::string* error) {
    if (path.empty() || path[0] != '<') return Fail(error, "a binding path starts with <Layout>");
    const size_t close = path.find('>');
    if (close == std::string::npos) return Fail(error, "missing '>' after the layout");
    if (!ParseLayout(path.substr(1, close - 1), out, error)) return false;
    size_t at = close + 1;
    if (at < path.size() && path[at] == '{') {
        const size_t end = path.find('}', at);
        if (end == std::string::npos) return Fail(error, "missing '}' after the usage");
        if (!ParseHand(path.substr(at + 1, end - at - 1), out, error)) return false;
        at = end + 1;
    }
    if (at >= path.size() || path[at] != '/') return Fail(error, "missing '/' before the control");
    std::string rest = path.substr(at + 1);
    if (!rest.empty() && rest[0] == '{') {
        const size_t end = rest.find('}');
        if (end == std::string::npos) return Fail(error, "missing '}' after the control");
        // Only the braces go; what follows them is kept, so "{Primary2DAxis}/y" becomes
        // "Primary2DAxis/y" and the axis is still found below.
        rest = rest.substr(1, end - 1) + rest.substr(end + 1);
    }
    const size_t slash = rest.find('/');
    out.control = Lower(rest.substr(0, slash));
    if (out.control.empty()) return Fail(error, "missing control name");
    if (slash != std::string::npos) {
        const std::string axis = Lower(rest.substr(slash + 1));
        if (axis != "x" && axis != "y") return Fail(error, "unknown axis '" + axis + "'");
        out.component = axis[0];
    }
    return ResolveControl(out, error);
}

// The common form for all kinds of control, so that ReadAction can compare a key, a trigger and a
// stick.
struct Reading {
    float value = 0;  // signed, for one axis
    float actuation = 0;
    Vector2 vector{0.0f};
};

// Booleans become 0 or 1. A scalar of -0.5 gives value -0.5, actuation 0.5 and vector (-0.5, 0). A
// Vector2 of (0.6, 0.8) keeps its vector and gets 1 as both value and actuation. A value of some
// other type reads as zero.
Reading FromFeature(const FeatureValue& v) {
    Reading r;
    if (const bool* b = std::get_if<bool>(&v)) r.value = *b ? 1.0f : 0.0f;
    if (const float* f = std::get_if<float>(&v)) r.value = *f;
    if (const Vector2* v2 = std::get_if<Vector2>(&v)) {
        r.vector = *v2;
        r.value = glm::length(*v2);
        r.actuation = r.value;
        return r;
    }
    if (const Vector3* v3 = std::get_if<Vector3>(&v)) {
        // The vector keeps x and y only, while the value is the length over all three axes.
        r.vector = Vector2(v3->x, v3->y);
        r.value = glm::length(*v3);
    }
    r.actuation = std::fabs(r.value);
    if (r.vector == Vector2(0.0f)) r.vector = Vector2(r.value, 0.0f);
    return r;
}

Reading FromVector(const Vector2& v) {
    return FromFeature(FeatureValue(v));
}

Reading FromButton(const ButtonState& b) {
    return FromFeature(FeatureValue(b.IsPressed()));
}

// Without a hand, a controller or hand path asks for the first connected device of that kind,
// whichever side it is on. The starting value serves the headset layout.
InputDevice DeviceFor(const InputBindingPath& p) {
    using C = InputDeviceCharacteristics;
    using L = InputBindingPath::Layout;
    using H = InputBindingPath::Hand;
    C wanted = C::HeadMounted;
    if (p.layout == L::XRController) {
        wanted = C::Controller;
        if (p.hand == H::Left) wanted = C::Left | C::Controller | C::HeldInHand;
        if (p.hand == H::Right) wanted = C::Right | C::Controller | C::HeldInHand;
    }
    if (p.layout == L::XRHand) {
        wanted = C::HandTracking;
        if (p.hand == H::Left) wanted = C::Left | C::HandTracking;
        if (p.hand == H::Right) wanted = C::Right | C::HandTracking;
    }
    const XRSystem* xr = XRSystem::Find();
    return xr ? xr->FirstConnected(wanted) : InputDevice();
}

Reading ReadXR(const InputBindingPath& p) {
    const InputDevice device = DeviceFor(p);
    FeatureValue v;
    // The first feature the device has wins, even if it reads zero; later names are a fallback for
    // absence and not for a control at rest. If none is found, the reading is zero.
    for (const std::string& f : p.features)
        if (device.TryGetFeature(f, v)) return FromFeature(v);
    return {};
}

Reading ReadMouse(const InputBindingPath& p) {
    if (p.control == "leftbutton") return FromButton(Mouse::LeftButton());
    if (p.control == "rightbutton") return FromButton(Mouse::RightButton());
    if (p.control == "middlebutton") return FromButton(Mouse::MiddleButton());
    if (p.control == "delta") return FromVector(Mouse::Delta());
    if (p.control == "scroll") return FromVector(Mouse::Scroll());
    // ResolveControl has refused other mouse names, so "position" is the one left here.
    return FromVector(Mouse::Position());
}

Reading Read(const InputBindingPath& p) {
    Reading r;
    switch (p.layout) {
        case InputBindingPath::Layout::Keyboard:
            if (p.keyVector) {
                auto down = [&](int i) { return Keyboard::Key(p.vectorKeys[i]).IsPressed() ? 1.0f : 0.0f; };
                // vectorKeys holds up, down, left, right, so x is right minus left and y is up
                // minus down. Opposite keys held together cancel out.
                Vector2 v(down(3) - down(2), down(0) - down(1));
                // Keeps diagonals as long as straight directions: up and right give (1, 1), which
                // becomes about (0.71, 0.71). The length test also keeps the zero vector away from
                // normalize, which would divide by zero.
                if (glm::length(v) > 1.0f) v = glm::normalize(v);
                r = FromVector(v);
            } else {
                r = FromButton(Keyboard::Key(p.key));
            }
            break;
        case InputBindingPath::Layout::Mouse:
            r = ReadMouse(p);
            break;
        default:
            r = ReadXR(p);
    }
    if (p.component == 0) return r;
    const float axis = p.component == 'x' ? r.vector.x : r.vector.y;
    // Rebuilds the reading from one axis, so sign and actuation belong to that axis alone. A stick
    // at (0.3, -0.8) read with "/y" gives value -0.8 and actuation 0.8, and the vector holds the
    // axis in its x, as (-0.8, 0).
    return FromFeature(FeatureValue(axis));
}

// The binding driven furthest wins, so a stick at rest does not mask a key on the same action.
Reading ReadAction(const InputActionState& s) {
    Reading best;
    for (const auto& [path, parsed] : s.bindings) {
        const Reading r = Read(parsed);
        // The strict comparison lets the earlier binding win a tie. Sizes are compared as they
        // come, so a mouse delta of length 12 outweighs a held key, which counts as 1.
        if (r.actuation > best.actuation) best = r;
    }
    return best;
}

// The phase and the performed flag are set before the event runs, so a callback that asks the
// action itself sees the same state as the context it was given.
void Raise(InputActionState& s, Event<const InputActionContext&>& event, InputActionPhase phase,
           double time) {
    s.phase = phase;
    if (phase == InputActionPhase::Performed) s.performedThisFrame = true;
    const InputActionContext context{s.name, phase, s.value, s.vector, time};
    event.Invoke(context);
}

// Needs the new reading already stored in s. Any actuation above zero counts as active; the press
// point matters for Button actions only.
void RunPhases(InputActionState& s, bool changed, double time) {
    using P = InputActionPhase;
    const bool active = s.actuation > 0;
    switch (s.type) {
        case InputActionType::PassThrough:
            // Performs on each change, including the one back to zero, and raises no started or
            // canceled here. The phase then stays Performed, so Disable will still raise canceled.
            if (changed) Raise(s, s.performed, P::Performed, time);
            return;
        case InputActionType::Value:
            if (!active) {
                if (s.phase == P::Started || s.phase == P::Performed) Raise(s, s.canceled, P::Canceled, time);
                // Canceled lasts just for its callback; the action then waits, so that the next
                // actuation starts it afresh.
                s.phase = P::Waiting;
                return;
            }
            if (s.phase == P::Waiting) Raise(s, s.started, P::Started, time);
            // The first active update raises started and performed together; after that, performed
            // comes only when the reading changes.
            if (s.phase == P::Started || changed) Raise(s, s.performed, P::Performed, time);
            return;
        case InputActionType::Button:
            if (!active) {
                if (s.phase == P::Started || s.phase == P::Performed) Raise(s, s.canceled, P::Canceled, time);
                s.phase = P::Waiting;
                return;
            }
            if (s.phase == P::Waiting) Raise(s, s.started, P::Started, time);
            // Falling below the press point without reaching zero re-arms the action and raises
            // nothing. A trigger going from zero to below, above, below, above and back to zero
            // raises started, performed, performed, canceled.
            if (s.phase == P::Performed && !s.pressed) s.phase = P::Started;  // ready to perform again
            if (s.phase == P::Started && s.pressed) Raise(s, s.performed, P::Performed, time);
            return;
    }
}

void Store(InputActionState& s, const Reading& r) {
    s.value = r.value;
    s.actuation = r.actuation;
    s.vector = r.vector;
    // Tests the actuation, so an axis pushed to its negative side can press too. Press and release
    // share this one threshold.
    s.pressed = r.actuation >= InputAction::kPressPoint;
}

}  // namespace

std::optional<InputBindingPath> InputBindingPath::Parse(const std::string& path, std::string* error) {
    InputBindingPath out;
    if (!ParsePath(path, out, error)) return std::nullopt;
    return out;
}

// A refused binding is logged by AddBinding and the action is still created, just without it.
InputAction::InputAction(const std::string& name, InputActionType type, const std::string& binding)
    : state_(std::make_shared<InputActionState>()) {
    state_->name = name;
    state_->type = type;
    if (!binding.empty()) AddBinding(binding);
}

std::string InputAction::Name() const {
    return state_ ? state_->name : std::string();
}

InputActionType InputAction::Type() const {
    return state_ ? state_->type : InputActionType::Button;
}

// Parses before storing, so the list holds valid paths only. Duplicates are kept, and an enabled
// action uses the new binding from its next reading.
bool InputAction::AddBinding(const std::string& path) {
    if (!state_) return false;
    std::string error;
    auto parsed = InputBindingPath::Parse(path, &error);
    if (!parsed) {
        Debug::LogWarning("Input action '" + state_->name + "': binding \"" + path + "\" refused: " + error +
                          ".");
        return false;
    }
    state_->bindings.emplace_back(path, *parsed);
    return true;
}

std::vector<std::string> InputAction::Bindings() const {
    std::vector<std::string> out;
    if (state_)
        for (const auto& b : state_->bindings) out.push_back(b.first);
    return out;
}

// Does nothing when already enabled. Without an InputSystem the action stays disabled with no
// message, so Enable has to be called again once one exists.
void InputAction::Enable() const {
    if (!state_ || state_->phase != InputActionPhase::Disabled) return;
    InputSystem* system = InputSystem::Find();
    if (!system) return;
    state_->phase = InputActionPhase::Waiting;
    state_->owner = system;
    state_->ownerAlive = system->Alive();
    system->Register(state_);
    // Readable at once; edges and callbacks start with the next input update.
    Store(*state_, ReadAction(*state_));
}

void InputAction::Disable() const {
    if (!state_ || state_->phase == InputActionPhase::Disabled) return;
    InputActionState& s = *state_;
    // Canceled is raised before anything is cleared, so its callbacks can still read the last
    // value. An action that is merely waiting ends without an event.
    if (s.phase == InputActionPhase::Started || s.phase == InputActionPhase::Performed)
        Raise(s, s.canceled, InputActionPhase::Canceled,
              World::HasCurrent() ? World::Current().Clock().time : 0.0);
    // The liveness check comes first because owner would dangle if the system had already gone.
    if (!s.ownerAlive.expired()) s.owner->Unregister(&s);
    s.owner = nullptr;
    s.phase = InputActionPhase::Disabled;
    Store(s, {});
    s.pressedThisFrame = s.releasedThisFrame = s.performedThisFrame = false;
}

// Also covers the empty handle, which is why the readers below can use state_ once this is true.
bool InputAction::Enabled() const {
    return state_ && state_->phase != InputActionPhase::Disabled;
}

InputActionPhase InputAction::Phase() const {
    return state_ ? state_->phase : InputActionPhase::Disabled;
}

float InputAction::ReadFloat() const {
    return Enabled() ? state_->value : 0.0f;
}

Vector2 InputAction::ReadVector() const {
    return Enabled() ? state_->vector : Vector2(0.0f);
}

bool InputAction::IsPressed() const {
    return Enabled() && state_->pressed;
}
bool InputAction::WasPressedThisFrame() const {
    return Enabled() && state_->pressedThisFrame;
}
bool InputAction::WasReleasedThisFrame() const {
    return Enabled() && state_->releasedThisFrame;
}
bool InputAction::WasPerformedThisFrame() const {
    return Enabled() && state_->performedThisFrame;
}

namespace {
// Empty handles share one silent event, so callers may subscribe without checking.
Event<const InputActionContext&>& NullEvent() {
    static Event<const InputActionContext&> none;
    // Clearing on each access drops handlers subscribed through an empty handle earlier, so they
    // neither pile up nor get called later.
    none.Clear();
    return none;
}
}  // namespace

Event<const InputActionContext&>& InputAction::Started() const {
    return state_ ? state_->started : NullEvent();
}
Event<const InputActionContext&>& InputAction::Performed() const {
    return state_ ? state_->performed : NullEvent();
}
Event<const InputActionContext&>& InputAction::Canceled() const {
    return state_ ? state_->canceled : NullEvent();
}

// One update of an action. The old press, value and vector are taken before Store overwrites them,
// and the edge flags are set before RunPhases so that callbacks see those of this update.
void InputAction::Sample(InputActionState& s, double time) {
    if (s.phase == InputActionPhase::Disabled) return;
    const bool wasPressed = s.pressed;
    const float oldValue = s.value;
    const Vector2 oldVector = s.vector;
    Store(s, ReadAction(s));
    s.pressedThisFrame = s.pressed && !wasPressed;
    s.releasedThisFrame = !s.pressed && wasPressed;
    // Both are compared because a stick can turn without changing its length: from (1, 0) to (0,
    // 1) the value stays 1.
    const bool changed = s.value != oldValue || s.vector != oldVector;
    // Has to be cleared before RunPhases, where Raise may set it again.
    s.performedThisFrame = false;
    RunPhases(s, changed, time);
}

// ---- Maps and assets ---------------------------------------------------------------------------

InputAction InputActionMap::AddAction(const std::string& name, InputActionType type,
                                      const std::string& binding) {
    actions_.emplace_back(name, type, binding);
    // Returns a copy of the handle; both share one state, so bindings or callbacks added through
    // it reach the action in the map.
    return actions_.back();
}

// Matches case exactly, unlike binding paths, and returns the first of several equal names. If
// there is none the handle is empty, and its methods still work and read as zero or false.
InputAction InputActionMap::FindAction(const std::string& name) const {
    for (const InputAction& a : actions_)
        if (a.Name() == name) return a;
    return {};
}

void InputActionMap::Enable() const {
    for (const InputAction& a : actions_) a.Enable();
}

void InputActionMap::Disable() const {
    for (const InputAction& a : actions_) a.Disable();
}

bool InputActionMap::Enabled() const {
    // Asked of the actions each time, as no flag is kept here: one disabled action makes this
    // false, and a map without actions counts as enabled.
    return std::all_of(actions_.begin(), actions_.end(), [](const InputAction& a) { return a.Enabled(); });
}

InputActionMap& InputActionAsset::AddActionMap(const std::string& name) {
    return maps_.emplace_back(name);
}

const InputActionMap* InputActionAsset::FindActionMap(const std::string& name) const {
    for (const InputActionMap& m : maps_)
        if (m.Name() == name) return &m;
    return nullptr;
}

// "Player/Move" looks for "Move" in the map "Player" and does not fall back to other maps. A bare
// "Move" takes the first match in map order, so a name used in several maps needs the long form.
InputAction InputActionAsset::FindAction(const std::string& path) const {
    const size_t slash = path.find('/');
    if (slash != std::string::npos) {
        const InputActionMap* map = FindActionMap(path.substr(0, slash));
        return map ? map->FindAction(path.substr(slash + 1)) : InputAction();
    }
    for (const InputActionMap& m : maps_)
        if (InputAction a = m.FindAction(path)) return a;
    return {};
}

void InputActionAsset::Enable() const {
    for (const InputActionMap& m : maps_) m.Enable();
}

void InputActionAsset::Disable() const {
    for (const InputActionMap& m : maps_) m.Disable();
}

}  // namespace engine
