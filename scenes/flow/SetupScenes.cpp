// The setup scenes before the first fight: the language buttons and the height entry.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/HeightSceneSetup.h"
#include "game/flow/LanguageSelector.h"
#include "scenes/flow/SetupUi.h"

using namespace engine;
namespace setup = Tarn::setup;

namespace {

// One row serves both scenes: the buttons use the code and the name, the height screen uses the
// remaining texts, and the code also names the welcome clip.
struct Language {
    const char* code;
    const char* name;
    const char* confirm;
    const char* tooltip;
    const char* error;
};

// Indexed by language id.
const Language kLanguages[] = {
    {"it", "Italiano", "Conferma", "Scrivi la tua altezza in centimetri", "Valore non valido (1-300)"},
    {"en", "English", "Confirm", "Type your height in centimetres", "Invalid value (1-300)"},
    {"no", "Norsk", "Bekreft", "Skriv høyden din i centimeter", "Ugyldig verdi (1-300)"},
    {"es", "Español", "Confirmar", "Escribe tu altura en centímetros", "Valor no válido (1-300)"},
    {"fr", "Français", "Valider", "Saisis ta taille en centimètres", "Valeur invalide (1-300)"},
    {"de", "Deutsch", "Bestätigen", "Gib deine Größe in Zentimetern ein", "Ungültiger Wert (1-300)"},
};

void BuildLanguageScene(Scene&) {
    setup::BuildPointingPlayer();
    Canvas* panel = setup::Panel("Language Panel", Vector3(0.0f, 1.4f, 1.5f), Vector2(800, 700));
    setup::Label(panel->transform(), "Title", "Language", Vector2(0, 280), Vector2(700, 80), 56);
    // The count has to match the rows of kLanguages. BuildHeightScene walks the table itself, so a
    // row added without raising this number would have texts but no button.
    for (int id = 0; id < 6; ++id) {
        const Language& l = kLanguages[id];
        // Two columns, filled row by row; the integer division gives the row. Id 5 lands in the
        // right column of row 2, at x = 180 and y = 140 - 280 = -140.
        const Vector2 at(id % 2 == 0 ? -180.0f : 180.0f, 140.0f - 140.0f * static_cast<float>(id / 2));
        Button* button = setup::PushButton(panel->transform(), l.name, l.name, at);
        // Each button has a selector of its own, so the shared handler learns the language from
        // the component it is called on.
        auto* selector = button->gameObject().AddComponent<LanguageSelector>();
        selector->languageIdString = l.code;
        selector->languageIdInt = id;
        button->onClick.AddPersistentListener(selector, &LanguageSelector::SelectLanguageAndProceed);
    }
}

// The welcome narration is a recorded asset of the game; until it is recorded each language has a
// short silent clip of its own, so the welcome still plays and logs in its place.
std::shared_ptr<AudioClip> WelcomeClip(const Language& l) {
    // 44100 samples at 44100 Hz make one second of mono sound, named for example "Welcome_it".
    return AudioClip::Create(std::string("Welcome_") + l.code, 44100, 1, 44100);
}

void BuildHeightScene(Scene&) {
    setup::BuildPointingPlayer();
    Canvas* panel = setup::Panel("Height Panel", Vector3(0.0f, 1.4f, 1.5f), Vector2(900, 600));
    Transform& p = panel->transform();

    auto* h = GameObject::Create("HeightSceneSetup")->AddComponent<HeightSceneSetup>();
    // All four lists grow in table order, so one language id indexes each of them; skipping an
    // entry in one would shift its later languages.
    for (const Language& l : kLanguages) {
        h->languageWelcomeClips.push_back(WelcomeClip(l));
        h->languageButtonLabels.emplace_back(l.confirm);
        h->languageTooltips.emplace_back(l.tooltip);
        h->languageErrorMessages.emplace_back(l.error);
    }
    h->audioSource = h->gameObject().AddComponent<AudioSource>();
    // The clip depends on the chosen language, so the source must not start by itself.
    h->audioSource->playOnAwake = false;
    h->tooltipText = setup::Label(p, "Tooltip", "", Vector2(0, 200), Vector2(850, 80));
    h->heightInputField = setup::Field(p, "Height", Vector2(0, 60), Vector2(400, 100));
    Button* confirm = setup::PushButton(p, "Confirm", "", Vector2(0, -90));
    // Relies on PushButton naming its caption child "Label". The result of Find is used directly,
    // so renaming that child breaks this scene. The caption starts empty and is reached through
    // this reference.
    h->actionButtonText = confirm->transform().Find("Label")->gameObject().GetComponent<Text>();
    confirm->onClick.AddPersistentListener(h, &HeightSceneSetup::ValidateAndLoadDemo);
    h->errorText = setup::Label(p, "Error", "", Vector2(0, -220), Vector2(850, 80));
    // The demonstration comes next once it is part of the build; until then the calibration does.
    if (!SceneManager::HasScene(h->nextSceneName)) h->nextSceneName = "PrepareU";

    // The pad's left edge, at 0.6 - 0.21 = 0.39 m, overlaps the panel's right edge at 0.45 m, but
    // the pad stands 0.3 m nearer the player.
    setup::DigitKeyboard(*h->heightInputField, Vector3(0.6f, 1.1f, 1.2f));
}

}  // namespace

TARN_REGISTER_SCENE("SceneLanguage", 200, BuildLanguageScene);
TARN_REGISTER_SCENE("SceneSetHeight", 210, BuildHeightScene);
