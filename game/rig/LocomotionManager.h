#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/input/InputAction.h"
#include "game/input/InputTypes.h"

namespace Tarn {

class PlayerTeleport;
class SmoothLocomotion;
class TarnPlayerController;

enum class LocomotionType : int32_t { Teleport = 0, SmoothLocomotion = 1, None = 2 };

// Chooses between teleporting and smooth stick movement: switches one on and the other off, toggles
// between them on controller bindings or an input action, and can remember the choice in the
// preference store.
class LocomotionManager : public engine::Behaviour {
public:
    LocomotionType DefaultLocomotion = LocomotionType::Teleport;
    bool LoadLocomotionFromPrefs = false;
    std::vector<ControllerBinding> locomotionToggleInput{ControllerBinding::None};
    engine::InputActionReference LocomotionToggleAction;

    LocomotionType SelectedLocomotion() const { return state->selectedLocomotion; }
    void ChangeLocomotion(LocomotionType type, bool save);
    void ChangeLocomotionType(LocomotionType type);
    void LocomotionToggle();
    void ToggleLocomotionType();
    void UpdateTeleportStatus();
    void OnLocomotionToggle(const engine::InputActionContext& context);
    virtual void CheckControllerToggleInput();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    LocomotionType NextLocomotion() const;
    // The teleport, or none after one warning: the choice then leaves teleport out.
    PlayerTeleport* Teleport();

    struct ChoiceState {
        LocomotionType selectedLocomotion = LocomotionType::Teleport;
        engine::Ref<TarnPlayerController> player;
        engine::Ref<PlayerTeleport> teleport;
        engine::Ref<SmoothLocomotion> smoothLocomotion;
        bool toggledByAction = false;
        bool warnedNoTeleport = false;
    };
    engine::Fresh<ChoiceState> state;
};

}  // namespace Tarn
