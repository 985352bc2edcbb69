/*
 * Shows the stored free-text height as soon as it is created.
 */
#include "game/flow/UseSettings.h"

#include "engine/ui/InputField.h"
#include "game/flow/SettingsField.h"

TARN_REGISTER_COMPONENT(UseSettings);

void UseSettings::Awake() {
    ShowStoredUserHeight(inputField.Get());
}
