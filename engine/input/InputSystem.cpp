/*
 * Gathers keyboard, mouse, cursor and action input for a world and implements the static facades
 * that read and write it. Simulated key and mouse changes go to pending state only; InputUpdate
 * plays the recording's events into it, commits it and then samples the actions, so callbacks
 * already see an event played in the same update. The key and mouse readers return the committed
 * copy. The facades look up the current world's system on each call and, without one, return
 * neutral values or do nothing.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/InputAction.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(InputSystem, 31);

InputSystem::InputSystem(World& world) : world_(world) {}

InputSystem* InputSystem::Find() {
    return World::HasCurrent() ? World::Current().GetSubsystem<InputSystem>() : nullptr;
}

int InputSystem::EnabledActionCount() {
    const InputSystem* s = Find();
    return s ? static_cast<int>(s->actions_.size()) : 0;
}

// Records an edge only when the held state changes, so a repeated down is ignored. Both edges can
// pile up before one commit: down then up between two updates leaves pendingHeld false with
// downEvent and upEvent both true, so a quick tap is still seen.
void InputSystem::Press(Button& b, bool down) {
    if (b.pendingHeld == down) return;
    b.pendingHeld = down;
    (down ? b.downEvent : b.upEvent) = true;
}

void InputSystem::InputUpdate() {
    PlayFrame();
    CommitDesktop();
    // Callbacks may enable or disable actions; those changes count from the next update: actions enabled
    // meanwhile wait past the end of this walk, and removals wait until it is over, so every state
    // walked stays owned by the list.
    sampling_ = true;
    const size_t count = actions_.size();
    // The index matters: a callback that registers an action appends to actions_, which may
    // reallocate the vector. The states are held through shared_ptr and do not move.
    for (size_t i = 0; i < count; ++i) InputAction::Sample(*actions_[i], world_.Clock().time);
    sampling_ = false;
    for (const InputActionState* removed : removedWhileSampling_) EraseFirst(removed);
    removedWhileSampling_.clear();
}

// Removes one entry, the oldest. If an action is unregistered and registered again during the
// walk, the list briefly holds it twice; dropping the first entry keeps the newly appended one.
void InputSystem::EraseFirst(const InputActionState* action) {
    const auto found =
        std::find_if(actions_.begin(), actions_.end(), [action](const auto& a) { return a.get() == action; });
    if (found != actions_.end()) actions_.erase(found);
}

void InputSystem::CommitDesktop() {
    auto commit = [](Button& b) {
        b.now = {b.pendingHeld, b.downEvent, b.upEvent};
        b.downEvent = b.upEvent = false;
    };
    for (Button& b : keys_) commit(b);
    for (Button& b : mouseButtons_) commit(b);
    mousePosition = pendingPosition;
    mouseDelta = pendingDelta;
    mouseScroll = pendingScroll;
    // Movement and scroll are sums per update and start again from zero; the position is absolute
    // and carries over.
    pendingDelta = pendingScroll = Vector2(0.0f);
}

void InputSystem::Register(const std::shared_ptr<InputActionState>& action) {
    actions_.push_back(action);
}

void InputSystem::Unregister(const InputActionState* action) {
    if (sampling_)
        removedWhileSampling_.push_back(action);
    else
        EraseFirst(action);
}

// Copies the recording and starts with a fresh player, so device handles found by an earlier
// playback are dropped. Keys and buttons already held stay held.
void InputSystem::Play(const RecordedInput& input) {
    recording_ = input;
    player_ = RecordedInputPlayer();
    playing_ = true;
    playFrame_ = 0;
    nextEvent_ = 0;
}

void InputSystem::PlayFrame() {
    if (!playing_ || playFrame_ >= recording_.Length()) return;
    const auto& events = recording_.Events();
    // Relies on events being sorted by frame, as the parser ensures. With events at frames 0, 0
    // and 3, the first call applies two, the next two calls none, and the fourth applies the last.
    while (nextEvent_ < events.size() && events[nextEvent_].frame == playFrame_)
        player_.Apply(events[nextEvent_++], world_);
    ++playFrame_;
}

// ---- Facades -----------------------------------------------------------------------------------

namespace {

const InputSystem::Button* KeyOf(KeyCode key) {
    InputSystem* s = InputSystem::Find();
    if (!s || key <= KeyCode::None || key >= KeyCode::Count) return nullptr;
    return &s->KeyState(key);
}

const InputSystem::Button* MouseOf(int button) {
    InputSystem* s = InputSystem::Find();
    // The raw int is checked before the cast because it indexes a three-element array: 0 left, 1
    // right, 2 middle.
    if (!s || button < 0 || button > 2) return nullptr;
    return &s->MouseState(static_cast<MouseButton>(button));
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Keyboard::Key(key).IsPressed();
}
bool Input::GetKeyDown(KeyCode key) {
    return Keyboard::Key(key).WasPressedThisFrame();
}
bool Input::GetKeyUp(KeyCode key) {
    return Keyboard::Key(key).WasReleasedThisFrame();
}
bool Input::GetMouseButton(int button) {
    const auto* b = MouseOf(button);
    return b && b->now.IsPressed();
}
bool Input::GetMouseButtonDown(int button) {
    const auto* b = MouseOf(button);
    return b && b->now.WasPressedThisFrame();
}
bool Input::GetMouseButtonUp(int button) {
    const auto* b = MouseOf(button);
    return b && b->now.WasReleasedThisFrame();
}
Vector2 Input::MousePosition() {
    return Mouse::Position();
}
Vector2 Input::MouseDelta() {
    return Mouse::Delta();
}
Vector2 Input::MouseScrollDelta() {
    return Mouse::Scroll();
}

ButtonState Keyboard::Key(KeyCode key) {
    const auto* b = KeyOf(key);
    return b ? b->now : ButtonState{};
}

ButtonState Mouse::Button(MouseButton button) {
    const auto* b = MouseOf(static_cast<int>(button));
    return b ? b->now : ButtonState{};
}
Vector2 Mouse::Position() {
    const InputSystem* s = InputSystem::Find();
    return s ? s->mousePosition : Vector2(0.0f);
}
Vector2 Mouse::Delta() {
    const InputSystem* s = InputSystem::Find();
    return s ? s->mouseDelta : Vector2(0.0f);
}
Vector2 Mouse::Scroll() {
    const InputSystem* s = InputSystem::Find();
    return s ? s->mouseScroll : Vector2(0.0f);
}

bool Cursor::Visible() {
    const InputSystem* s = InputSystem::Find();
    return !s || s->cursorVisible;
}
void Cursor::SetVisible(bool visible) {
    InputSystem* s = InputSystem::Find();
    if (s && !s->refuseCursor) s->cursorVisible = visible;
}
CursorLockMode Cursor::LockState() {
    const InputSystem* s = InputSystem::Find();
    return s ? s->cursorLock : CursorLockMode::None;
}
void Cursor::SetLockState(CursorLockMode mode) {
    InputSystem* s = InputSystem::Find();
    if (s && !s->refuseCursor) s->cursorLock = mode;
}

void SimulatedInput::SetKey(KeyCode key, bool down) {
    InputSystem* s = InputSystem::Find();
    if (s && key > KeyCode::None && key < KeyCode::Count) InputSystem::Press(s->KeyState(key), down);
}
void SimulatedInput::SetMouseButton(MouseButton button, bool down) {
    if (InputSystem* s = InputSystem::Find()) InputSystem::Press(s->MouseState(button), down);
}
void SimulatedInput::MoveMouse(const Vector2& delta) {
    InputSystem* s = InputSystem::Find();
    if (!s) return;
    s->pendingPosition += delta;
    s->pendingDelta += delta;
}
void SimulatedInput::SetMousePosition(const Vector2& position) {
    InputSystem* s = InputSystem::Find();
    // Goes through MoveMouse so that a jump also shows up as movement: from a pending (10, 10) to
    // (25, 10) adds (15, 0) to the delta.
    if (s) MoveMouse(position - s->pendingPosition);
}
void SimulatedInput::Scroll(const Vector2& amount) {
    if (InputSystem* s = InputSystem::Find()) s->pendingScroll += amount;
}
void SimulatedInput::SetFocus(bool focused) {
    if (World::HasCurrent()) World::Current().SetFocus(focused);
}
void SimulatedInput::RefuseCursorChanges(bool refuse) {
    if (InputSystem* s = InputSystem::Find()) s->refuseCursor = refuse;
}

}  // namespace engine
