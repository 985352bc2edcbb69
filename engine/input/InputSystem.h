#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/RecordedInput.h"

namespace engine {

struct InputActionState;

// The input layer of a world: keyboard, mouse, cursor, the enabled input actions and recorded-input
// playback. Its input update applies the recording's events for this frame, then samples keyboard
// and mouse, then every enabled action (whose callbacks run there).
class InputSystem : public Subsystem {
public:
    explicit InputSystem(World& world);
    static InputSystem* Find();

    void InputUpdate() override;

    // Tests read this: how many actions are enabled in this world.
    static int EnabledActionCount();

    // Playback starts with the next input update, which plays the recording's frame 0.
    void Play(const RecordedInput& input);
    bool IsPlaying() const { return playing_; }
    // Frames played so far; playback is finished once this reaches the recording's length.
    int PlayedFrames() const { return playFrame_; }
    bool PlaybackFinished() const { return playing_ && playFrame_ >= recording_.Length(); }

    // Desktop state, as the facades read and write it.
    struct Button {
        bool pendingHeld = false, downEvent = false, upEvent = false;
        ButtonState now;
    };
    Button& KeyState(KeyCode key) { return keys_[static_cast<size_t>(key)]; }
    Button& MouseState(MouseButton b) { return mouseButtons_[static_cast<size_t>(b)]; }
    static void Press(Button& b, bool down);
    Vector2 mousePosition{0.0f}, mouseDelta{0.0f}, mouseScroll{0.0f};
    Vector2 pendingPosition{0.0f}, pendingDelta{0.0f}, pendingScroll{0.0f};
    bool cursorVisible = true;
    CursorLockMode cursorLock = CursorLockMode::None;
    bool refuseCursor = false;

    void Register(const std::shared_ptr<InputActionState>& action);
    void Unregister(const InputActionState* action);
    const std::shared_ptr<bool>& Alive() const { return alive_; }

private:
    void CommitDesktop();
    void PlayFrame();
    void EraseFirst(const InputActionState* action);

    World& world_;
    std::array<Button, static_cast<size_t>(KeyCode::Count)> keys_{};
    std::array<Button, 3> mouseButtons_{};
    std::vector<std::shared_ptr<InputActionState>> actions_;
    bool sampling_ = false;
    std::vector<const InputActionState*> removedWhileSampling_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    RecordedInput recording_;
    RecordedInputPlayer player_;
    bool playing_ = false;
    int playFrame_ = 0;
    size_t nextEvent_ = 0;
};

}  // namespace engine
