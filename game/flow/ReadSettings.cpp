/*
 * Fills the field with the stored free-text height on creation.
 */
#include "game/flow/ReadSettings.h"

#include "engine/ui/InputField.h"
#include "game/flow/SettingsField.h"

TARN_REGISTER_COMPONENT(ReadSettings);

void ReadSettings::Awake() {
    ShowStoredUserHeight(inputField.Get());
}
