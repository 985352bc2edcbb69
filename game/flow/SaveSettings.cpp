/*
 * Replaces the whole preference store with the typed height, then loads the demo scene.
 */
#include "game/flow/SaveSettings.h"

#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SaveSettings);

void SaveSettings::SaveAndGo() {
    const std::string text = inputField ? inputField->text() : std::string();
    // The wipe must come before the write, or it would take the new height too.
    Prefs::DeleteAll();
    Prefs::SetString(PrefsKeys::UserHeight, text);
    Prefs::Save();
    SceneManager::LoadScene("002 Demo2 - scene");
}
