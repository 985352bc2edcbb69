/*
 * Holds one selected movement type and switches the teleport and smooth movement components to
 * match it. Start picks the first type; after that, controller bindings polled in Update and the
 * input action's callback both toggle it. Both toggles go through ChangeLocomotion, which applies
 * the type, stores it if asked, and then sets the teleport component's enabled state from the
 * selection just made.
 */
#include "game/rig/LocomotionManager.h"

#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"
#include "game/input/InputBridge.h"
#include "game/rig/PlayerTeleport.h"
#include "game/rig/SmoothLocomotion.h"
#include "game/rig/TarnPlayerController.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(LocomotionManager);

namespace {
const char* const kSelectionKey = "LocomotionSelection";
}  // namespace

void LocomotionManager::Start() {
    state->player = GetComponentInChildren<TarnPlayerController>();
    state->teleport = GetComponentInChildren<PlayerTeleport>();
    LocomotionType choice = DefaultLocomotion;
    // When loading is on, the stored value replaces DefaultLocomotion altogether: with nothing
    // stored, the fallback of 0 means Teleport.
    if (LoadLocomotionFromPrefs)
        choice = Prefs::GetInt(kSelectionKey, 0) == 0 ? LocomotionType::Teleport
                                                      : LocomotionType::SmoothLocomotion;
    // The choice was just read or is the default, so there is nothing to store.
    ChangeLocomotion(choice, false);
}

void LocomotionManager::OnEnable() {
    if (!LocomotionToggleAction) return;
    const InputAction action = LocomotionToggleAction.Action();
    action.Enable();
    action.Performed().Add(this, &LocomotionManager::OnLocomotionToggle);
}

void LocomotionManager::OnDisable() {
    if (!LocomotionToggleAction) return;
    const InputAction action = LocomotionToggleAction.Action();
    action.Disable();
    action.Performed().Remove(this, &LocomotionManager::OnLocomotionToggle);
}

// An action toggle stands in for this frame's binding check.
void LocomotionManager::Update() {
    if (!state->toggledByAction) CheckControllerToggleInput();
    // Cleared each frame, so one action toggle suppresses one binding check and no more.
    state->toggledByAction = false;
}

void LocomotionManager::CheckControllerToggleInput() {
    const InputBridge& bridge = *InputBridge::Instance();
    for (ControllerBinding binding : locomotionToggleInput)
        if (bridge.GetControllerBindingValue(binding)) LocomotionToggle();
}

void LocomotionManager::OnLocomotionToggle(const InputActionContext&) {
    // Without this mark, a button wired both as a binding and as the action would toggle twice and
    // end where it began.
    state->toggledByAction = true;
    LocomotionToggle();
}

LocomotionType LocomotionManager::NextLocomotion() const {
    // From None, as from Teleport, the next type is smooth movement.
    return state->selectedLocomotion == LocomotionType::SmoothLocomotion ? LocomotionType::Teleport
                                                                         : LocomotionType::SmoothLocomotion;
}

void LocomotionManager::LocomotionToggle() {
    // The choice is written only when it is also read back at start.
    ChangeLocomotion(NextLocomotion(), LoadLocomotionFromPrefs);
}

void LocomotionManager::ToggleLocomotionType() {
    // Switches for now only: nothing is stored, and UpdateTeleportStatus is not run.
    ChangeLocomotionType(NextLocomotion());
}

// Stored without a save of the store: it reaches the disk with the next save or a normal exit.
void LocomotionManager::ChangeLocomotion(LocomotionType type, bool save) {
    ChangeLocomotionType(type);
    if (save) Prefs::SetInt(kSelectionKey, type == LocomotionType::Teleport ? 0 : 1);
    UpdateTeleportStatus();
}

void LocomotionManager::ChangeLocomotionType(LocomotionType type) {
    state->selectedLocomotion = type;
    // Looked up here as well as in Start, so a call that comes before Start, or after a component
    // was added later, still finds its target.
    if (!state->smoothLocomotion) state->smoothLocomotion = GetComponentInChildren<SmoothLocomotion>();
    if (!state->teleport) state->teleport = GetComponentInChildren<PlayerTeleport>();
    if (PlayerTeleport* teleport = Teleport()) {
        if (type == LocomotionType::Teleport)
            teleport->EnableTeleportation();
        else
            teleport->DisableTeleportation();
    }
    // Each side is tested against its own type, so None switches both off.
    if (state->smoothLocomotion)
        state->smoothLocomotion->SetEnabled(type == LocomotionType::SmoothLocomotion);
}

void LocomotionManager::UpdateTeleportStatus() {
    if (PlayerTeleport* teleport = Teleport())
        teleport->SetEnabled(state->selectedLocomotion == LocomotionType::Teleport);
}

PlayerTeleport* LocomotionManager::Teleport() {
    PlayerTeleport* teleport = state->teleport.Get();
    if (!teleport && !state->warnedNoTeleport) {
        state->warnedNoTeleport = true;
        Debug::LogWarning(
            "LocomotionManager found no PlayerTeleport below it; the choice leaves teleport out.", this);
    }
    return teleport;
}

}  // namespace Tarn
