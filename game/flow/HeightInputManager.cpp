/*
 * Keeps the typed height as a string that the keypad methods edit and then redraw; it becomes a
 * number only on saving, when it is stored and the next scene is loaded.
 */
#include "game/flow/HeightInputManager.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Parse.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"

using namespace engine;

TARN_REGISTER_COMPONENT(HeightInputManager);

void HeightInputManager::Start() {
    LoadInitialValue();
}

void HeightInputManager::LoadInitialValue() {
    typedDigits = Prefs::HasKey(prefsKey) ? std::to_string(Prefs::GetInt(prefsKey)) : defaultHeight;
    RefreshDisplay();
}

void HeightInputManager::RefreshDisplay() {
    // An empty entry is shown as 0 but stays empty, so typing 7 next gives 7 and not 07.
    if (displayLabel) displayLabel->text = typedDigits.empty() ? std::string("0") : typedDigits;
}

void HeightInputManager::AddNumber(const std::string& digit) {
    // With the default 165 and a limit of 3, further digits are ignored until one is deleted.
    if (static_cast<int>(typedDigits.size()) >= maxDigits) return;
    typedDigits += digit;
    RefreshDisplay();
}

void HeightInputManager::DeleteLast() {
    if (typedDigits.empty()) return;
    typedDigits.pop_back();
    RefreshDisplay();
}

void HeightInputManager::SaveAndContinue() {
    int height = 0;
    // An empty entry saves the default; text that does not parse leaves both the store and the
    // scene unchanged.
    if (!TryParseInt(typedDigits.empty() ? defaultHeight : typedDigits, height)) return;
    Prefs::SetInt(prefsKey, height);
    Prefs::Save();
    Debug::Log(Format("Height Saved: {0}. Loading {1}...", height, nextSceneName), this);
    SceneManager::LoadScene(nextSceneName);
}
