/*
 * Fills an input field from the free-text height key; a missing key clears the field, and a null
 * field is ignored.
 */
#include "game/flow/SettingsField.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

void ShowStoredUserHeight(InputField* field) {
    if (!field) return;
    field->SetText(Prefs::HasKey(PrefsKeys::UserHeight) ? Prefs::GetString(PrefsKeys::UserHeight)
                                                        : std::string());
}
