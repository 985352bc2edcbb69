/*
 * Prepares the height scene in the stored language and guards the way out of it. At start the
 * language ID is loaded first, because the texts, the delayed narration and later the error
 * message all use it as an index into their own lists. Each list is checked for length separately,
 * so one may lack a language that another has. Validation stores the height before it asks for the
 * next scene.
 */
#include "game/flow/HeightSceneSetup.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/Parse.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/PrefsKeys.h"

using namespace engine;

TARN_REGISTER_COMPONENT(HeightSceneSetup);

namespace {
constexpr int kMaxHeightCm = 300;
}

void HeightSceneSetup::Start() {
    LoadLanguagePrefs();
    ApplyLanguageTexts();
    if (errorText) errorText->text = "";
    StartCoroutine(PlayWelcomeAudio());
}

// Tells whether the loaded ID is a valid index into a list of this length. With ID 1, a list of
// two entries passes, while a list of one or none fails; call it before indexing any language
// list.
bool HeightSceneSetup::HasLanguage(size_t count) const {
    return loadedLanguageId >= 0 && static_cast<size_t>(loadedLanguageId) < count;
}

void HeightSceneSetup::LoadLanguagePrefs() {
    // The integer key alone decides whether a language counts as stored. Without it both values
    // are set to the defaults and written back, so later readers find a matching pair, even if a
    // string had been stored before.
    if (!Prefs::HasKey(PrefsKeys::SelectedLanguageInt)) {
        Debug::LogWarning("[HEIGHT SETUP] Preferences not found. Applying Fail-Safe defaults (en / 1).",
                          this);
        loadedLanguageId = PrefsKeys::DefaultLanguageId;
        loadedLanguageStr = PrefsKeys::DefaultLanguageCode;
        Prefs::SetInt(PrefsKeys::SelectedLanguageInt, loadedLanguageId);
        Prefs::SetString(PrefsKeys::SelectedLanguageStr, loadedLanguageStr);
        Prefs::Save();
        return;
    }
    loadedLanguageId = Prefs::GetInt(PrefsKeys::SelectedLanguageInt);
    // An ID stored without its string keeps the ID and takes the default code.
    loadedLanguageStr = Prefs::GetString(PrefsKeys::SelectedLanguageStr, PrefsKeys::DefaultLanguageCode);
    Debug::Log(Format("<color=cyan>[HEIGHT SETUP]</color> Loaded Language: {0} (ID: {1})", loadedLanguageStr,
                      loadedLanguageId),
               this);
}

void HeightSceneSetup::ApplyLanguageTexts() {
    if (!actionButtonText) {
        Debug::LogWarning("[HEIGHT SETUP] Action Button Text reference is missing!", this);
    } else if (HasLanguage(languageButtonLabels.size())) {
        actionButtonText->text = languageButtonLabels[static_cast<size_t>(loadedLanguageId)];
    } else {
        Debug::LogWarning(
            Format("[HEIGHT SETUP] Button Label array missing or index {0} out of bounds. Using "
                   "fallback ID.",
                   loadedLanguageId),
            this);
        // The language code itself, such as "en", serves as the label when the list has no entry
        // for the ID.
        actionButtonText->text = loadedLanguageStr;
    }
    // The tooltip has no such substitute: without an entry it keeps the text it already had.
    if (tooltipText && HasLanguage(languageTooltips.size()))
        tooltipText->text = languageTooltips[static_cast<size_t>(loadedLanguageId)];
}

Routine HeightSceneSetup::PlayWelcomeAudio() {
    co_await WaitForSeconds(audioDelay);
    // Checked after the wait, so what counts is the source and the clips as they are when the
    // sound is due.
    if (!audioSource || languageWelcomeClips.empty()) {
        Debug::LogWarning("[HEIGHT SETUP] AudioSource or Clip Array is missing!", this);
        co_return;
    }
    if (!HasLanguage(languageWelcomeClips.size())) {
        Debug::LogError(
            Format("[HEIGHT SETUP] Error: Loaded ID ({0}) is out of audio array bounds.", loadedLanguageId),
            this);
        co_return;
    }
    const std::shared_ptr<AudioClip>& clip = languageWelcomeClips[static_cast<size_t>(loadedLanguageId)];
    if (!clip) co_return;
    audioSource->PlayOneShot(clip);
    Debug::Log(Format("<color=cyan>[HEIGHT SETUP]</color> Playing audio index: {0}", loadedLanguageId), this);
}

void HeightSceneSetup::ValidateAndLoadDemo() {
    if (!heightInputField) {
        Debug::LogError("[HEIGHT SETUP] Legacy InputField reference is missing!", this);
        return;
    }
    const std::string text = heightInputField->text();
    Debug::Log("<color=yellow>[HEIGHT SETUP]</color> Validating legacy input: '" + text + "'", this);
    int height = 0;
    // Text that is no integer, the empty string included, stops here; the stored height is not
    // touched.
    if (!TryParseInt(text, height)) {
        ShowInputError();
        Debug::LogWarning("[HEIGHT SETUP] Validation Failed: Not a valid integer.", this);
        return;
    }
    // Accepts 1 to 300, both included: 0 and 301 are refused.
    if (height <= 0 || height > kMaxHeightCm) {
        ShowInputError();
        Debug::LogWarning("[HEIGHT SETUP] Validation Failed: Number out of range (0-300).", this);
        return;
    }
    Prefs::SetInt(PrefsKeys::PlayerHeight, height);
    Prefs::Save();
    Debug::Log(Format("<color=green>[HEIGHT SETUP]</color> Height valid ({0}cm). Loading: {1}", height,
                      nextSceneName),
               this);
    // By now the height is already stored, so an empty scene name only keeps the player in this
    // scene.
    if (nextSceneName.empty()) {
        Debug::LogError("[HEIGHT SETUP] Next scene name is empty!", this);
        return;
    }
    SceneManager::LoadScene(nextSceneName);
}

void HeightSceneSetup::ShowInputError() {
    if (!errorText) return;
    errorText->text = HasLanguage(languageErrorMessages.size())
                          ? languageErrorMessages[static_cast<size_t>(loadedLanguageId)]
                          : std::string("Invalid Input (0-300)");
    errorText->color = Color(1.0f, 0.0f, 0.0f, 1.0f);
}
