/*
 * Stores the chosen language under both its keys, text code and integer ID, and then changes
 * scene. The two are written together because readers may use either; HeightSceneSetup looks for
 * the integer first.
 */
#include "game/flow/LanguageSelector.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

TARN_REGISTER_COMPONENT(LanguageSelector);

void LanguageSelector::SelectLanguageAndProceed() {
    Prefs::SetString(PrefsKeys::SelectedLanguageStr, languageIdString);
    Prefs::SetInt(PrefsKeys::SelectedLanguageInt, languageIdInt);
    Prefs::Save();
    Debug::Log(Format("<color=green>[LANGUAGE]</color> Saved: {0} (ID: {1}). Loading scene: {2}",
                      languageIdString, languageIdInt, sceneToLoad),
               this);
    // The choice stays saved even when there is no scene to go to.
    if (sceneToLoad.empty()) {
        Debug::LogError("[LANGUAGE] Error: 'sceneToLoad' field is empty!", this);
        return;
    }
    SceneManager::LoadScene(sceneToLoad);
}
