/*
 * Checks the setup screens that run before play: choosing a language, entering a height by text
 * field or keypad, and the free-text settings. The screens share no objects; what they pass on
 * goes through the preferences store. Tests prepare the store first, then build a screen, act on
 * it, and reopen the store to see only what was saved. A requested load needs further frames,
 * which SceneAfterLoad runs before it names the active scene.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Format.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/flow/HeightInputManager.h"
#include "game/flow/HeightSceneSetup.h"
#include "game/flow/LanguageSelector.h"
#include "game/flow/PrefsKeys.h"
#include "game/flow/ReadSettings.h"
#include "game/flow/SaveSettings.h"
#include "game/flow/UseSettings.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// Where the setup screens go next in these tests: an empty scene.
const bool kNextScene = SceneManager::RegisterScene("FlowSetupNext", 951, [](Scene&) {});

// Builds a fully wired height screen that single tests can then take apart, and follows the scene
// loads it asks for.
class HeightSetupTest : public WorldTest {
protected:
    // Runs the frame in which a load was asked for, and the one that builds the new scene.
    std::string SceneAfterLoad() {
        Step(2);
        return SceneManager::GetActiveScene().Name();
    }

    // Builds the height screen and runs its first frame. All references are assigned between
    // BeginBuild and EndBuild, so they are in place when the component starts. The setup function
    // comes after the defaults, which lets a test replace or remove any of them.
    HeightSceneSetup* MakeHeightScene(const std::function<void(HeightSceneSetup&)>& setup = {}) {
        world->BeginBuild(world->ActiveScene());
        auto* h = Make("HeightSetup")->AddComponent<HeightSceneSetup>();
        // This and the three text lists below are indexed by language id, so their order must
        // agree: 0 is Italian and 1 is English.
        h->languageWelcomeClips = {AudioClip::Create("it", 10000, 1, 1000),
                                   AudioClip::Create("en", 10000, 1, 1000)};
        h->audioSource = Make("Voice")->AddComponent<AudioSource>();
        h->languageButtonLabels = {"Conferma", "Confirm"};
        h->languageTooltips = {"Altezza in cm", "Height in cm"};
        h->languageErrorMessages = {"Valore non valido", "Invalid value"};
        h->heightInputField = Make("Field")->AddComponent<InputField>();
        h->actionButtonText = Make("Label")->AddComponent<Text>();
        h->tooltipText = Make("Tooltip")->AddComponent<Text>();
        // Placeholder texts, here and for the error, let a test tell a label that was left alone
        // from one that was written or cleared.
        h->tooltipText->text = "scene tooltip";
        h->errorText = Make("Error")->AddComponent<Text>();
        h->errorText->text = "scene error";
        h->nextSceneName = "FlowSetupNext";
        if (setup) setup(*h);
        world->EndBuild();
        Step();
        return h;
    }
};

// Accepts whole numbers from 1 to 300, with surrounding spaces or a plus sign allowed. A valid
// entry is saved and the next scene loads; a bad one stores nothing, shows the error and stays on
// the screen.
TEST_F(HeightSetupTest, HeightEntriesAreCheckedStoredAndFollowedByTheNextScene) {
    const char* kRange = "[HEIGHT SETUP] Validation Failed: Number out of range (0-300).";
    const char* kNotInt = "[HEIGHT SETUP] Validation Failed: Not a valid integer.";
    const struct {
        const char* typed;
        const char* warning;  // none: stored
        int stored;
    } cases[] = {
        {"300", nullptr, 300},       {" 170 ", nullptr, 170}, {"+170", nullptr, 170},
        {"1", nullptr, 1},           {"301", kRange, 0},      {"0", kRange, 0},
        {"-5", kRange, 0},           {"abc", kNotInt, 0},     {"", kNotInt, 0},
        {"99999999999", kNotInt, 0},
    };
    for (const auto& c : cases) {
        // Saving the emptied store matters: without it, reopening later in the round would bring
        // back the height saved by an earlier case. Language 1 selects the English error text.
        Prefs::DeleteAll();
        Prefs::SetInt(PrefsKeys::SelectedLanguageInt, 1);
        Prefs::Save();
        HeightSceneSetup* h = MakeHeightScene();
        h->heightInputField->SetText(c.typed);
        // Clears what earlier rounds and the screen's start have logged, so a match can only come
        // from this validation.
        log.Clear();
        h->ValidateAndLoadDemo();
        EXPECT_TRUE(log.Contains(
            std::string("<color=yellow>[HEIGHT SETUP]</color> Validating legacy input: '") + c.typed + "'"))
            << c.typed;
        Prefs::Reopen();  // only what was flushed
        if (!c.warning) {
            EXPECT_EQ(Prefs::GetInt(PrefsKeys::PlayerHeight, -1), c.stored) << c.typed;
            EXPECT_TRUE(log.Contains(
                Format("<color=green>[HEIGHT SETUP]</color> Height valid ({0}cm). Loading: FlowSetupNext",
                       c.stored)))
                << c.typed;
            EXPECT_EQ(SceneAfterLoad(), "FlowSetupNext") << c.typed;
        } else {
            EXPECT_FALSE(Prefs::HasKey(PrefsKeys::PlayerHeight)) << c.typed;
            EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.typed;
            EXPECT_EQ(h->errorText->text, "Invalid value") << c.typed;
            EXPECT_EQ(h->errorText->color, Color(1.0f, 0.0f, 0.0f, 1.0f)) << c.typed;
            EXPECT_EQ(h->heightInputField->text(), c.typed);  // left for the player to correct
            Step();
            // Still being in the active scene after a frame shows that no load was started.
            EXPECT_EQ(h->gameObject().GetScene(), &SceneManager::GetActiveScene()) << c.typed;
            // A valid entry leaves by loading a scene, but here the screen stays, so it is removed
            // by hand before the next case builds its own.
            Destroy(&h->gameObject());
            Step();
        }
    }
}

// With no language stored, the screen picks English, saves both the id and the code, and uses
// index 1 for its texts and welcome clip.
TEST_F(HeightSetupTest, FreshStoreFallsBackToEnglish) {
    HeightSceneSetup* h = MakeHeightScene();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[HEIGHT SETUP] Preferences not found. Applying Fail-Safe defaults (en / 1)."));
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::SelectedLanguageInt, -1), 1);
    EXPECT_EQ(Prefs::GetString(PrefsKeys::SelectedLanguageStr), "en");
    EXPECT_EQ(h->actionButtonText->text, "Confirm");
    EXPECT_EQ(h->tooltipText->text, "Height in cm");
    // The placeholder is gone: the error label is cleared at the start and not left to show before
    // any input.
    EXPECT_EQ(h->errorText->text, "");
    // The welcome clip comes about two seconds after the start: nothing yet at 1.9 seconds, one
    // clip at 1.9 + 0.2 = 2.1.
    StepSeconds(1.9f);
    EXPECT_TRUE(h->audioSource->OneShots().empty());
    StepSeconds(0.2f);
    ASSERT_EQ(h->audioSource->OneShots().size(), 1u);
    EXPECT_EQ(h->audioSource->OneShots()[0].clip, h->languageWelcomeClips[1]);
    EXPECT_EQ(log.Count("<color=cyan>[HEIGHT SETUP]</color> Playing audio index: 1"), 1);
}

// An id that is stored but outside the lists is kept, not replaced by English. Each use then has
// its own way out: the button shows the code, the tooltip keeps its scene text, the error uses a
// built-in message and the welcome clip is skipped with an error in the log.
TEST_F(HeightSetupTest, UnknownLanguageUsesTheFallbacks) {
    Prefs::SetInt(PrefsKeys::SelectedLanguageInt, 7);
    Prefs::SetString(PrefsKeys::SelectedLanguageStr, "xx");
    HeightSceneSetup* h = MakeHeightScene();
    EXPECT_EQ(log.Count("<color=cyan>[HEIGHT SETUP]</color> Loaded Language: xx (ID: 7)"), 1);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "[HEIGHT SETUP] Button Label array missing or index 7 out of bounds. Using fallback ID."));
    EXPECT_EQ(h->actionButtonText->text, "xx");
    EXPECT_EQ(h->tooltipText->text, "scene tooltip");
    h->heightInputField->SetText("abc");
    h->ValidateAndLoadDemo();
    EXPECT_EQ(h->errorText->text, "Invalid Input (0-300)");
    // The clip index is checked only when the clip is due, so the error appears after the delay.
    StepSeconds(2.1f);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "[HEIGHT SETUP] Error: Loaded ID (7) is out of audio array bounds."));
    EXPECT_TRUE(h->audioSource->OneShots().empty());
}

// The id alone decides whether a language counts as stored. A missing code is read as "en" without
// being written back, and the button still follows the id, so index 0 gives the Italian label.
TEST_F(HeightSetupTest, StoredIdWithoutCodeReadsEnglishAndWritesNothing) {
    Prefs::SetInt(PrefsKeys::SelectedLanguageInt, 0);
    Prefs::Save();
    HeightSceneSetup* h = MakeHeightScene();
    EXPECT_EQ(h->LoadedLanguageStr(), "en");
    EXPECT_EQ(h->actionButtonText->text, "Conferma");
    EXPECT_FALSE(Prefs::HasKey(PrefsKeys::SelectedLanguageStr));
}

// Each missing reference gives its own message and none stops the screen. The messages come at
// different moments: the button at the start, the audio after the delay and the field when the
// entry is validated.
TEST_F(HeightSetupTest, MissingPiecesAreReported) {
    HeightSceneSetup* h = MakeHeightScene([](HeightSceneSetup& s) {
        s.actionButtonText = nullptr;
        s.audioSource = nullptr;
        s.heightInputField = nullptr;
        s.nextSceneName = "";
    });
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[HEIGHT SETUP] Action Button Text reference is missing!"));
    StepSeconds(2.1f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[HEIGHT SETUP] AudioSource or Clip Array is missing!"));
    h->ValidateAndLoadDemo();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[HEIGHT SETUP] Legacy InputField reference is missing!"));

    // With the field supplied, validation gets as far as the scene name. The height is stored
    // before that name is checked, so 180 is kept although nothing can load.
    h->heightInputField = Make("Field")->AddComponent<InputField>();
    h->heightInputField->SetText("180");
    h->ValidateAndLoadDemo();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[HEIGHT SETUP] Next scene name is empty!"));
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::PlayerHeight), 180);
}

// A language button saves its id and code first and looks at its target scene afterwards. With an
// empty target the choice is still stored, and only the load is dropped.
TEST_F(HeightSetupTest, LanguageButtonStoresAndLoads) {
    world->BeginBuild(world->ActiveScene());
    auto* button = Make("Italiano")->AddComponent<LanguageSelector>();
    button->languageIdString = "it";
    button->languageIdInt = 0;
    button->sceneToLoad = "";
    world->EndBuild();
    button->SelectLanguageAndProceed();
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetString(PrefsKeys::SelectedLanguageStr), "it");
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::SelectedLanguageInt, -1), 0);
    EXPECT_TRUE(log.Contains("<color=green>[LANGUAGE]</color> Saved: it (ID: 0). Loading scene: "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LANGUAGE] Error: 'sceneToLoad' field is empty!"));
    const std::string here = SceneManager::GetActiveScene().Name();
    // Compared with the name taken just before, because no load may have happened in these frames.
    EXPECT_EQ(SceneAfterLoad(), here);

    // The button stores whatever it carries. Id 5 lies outside the height screen's two-language
    // lists and is still saved as it is.
    button->languageIdString = "de";
    button->languageIdInt = 5;
    button->sceneToLoad = "FlowSetupNext";
    button->SelectLanguageAndProceed();
    EXPECT_EQ(log.Count("<color=green>[LANGUAGE]</color> Saved: de (ID: 5). Loading scene: FlowSetupNext"),
              1);
    EXPECT_EQ(SceneAfterLoad(), "FlowSetupNext");
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::SelectedLanguageInt, -1), 5);
}

// Adds the on-screen keypad, which keeps its entry as text on a label and leads to the same next
// scene.
class KeypadTest : public HeightSetupTest {
protected:
    HeightInputManager* MakeKeypad() {
        world->BeginBuild(world->ActiveScene());
        auto* k = Make("Keypad")->AddComponent<HeightInputManager>();
        k->displayLabel = Make("Display")->AddComponent<Text>();
        k->nextSceneName = "FlowSetupNext";
        world->EndBuild();
        Step();
        return k;
    }
};

// The keypad starts from the stored height and holds at most three digits, so a fourth key is
// ignored. Three deletes turn 172 into "0", and a further one changes nothing. Saving that emptied
// entry stores the default of 165, not 0.
TEST_F(KeypadTest, StoredHeightDigitsAndDeletes) {
    Prefs::SetInt(PrefsKeys::PlayerHeight, 172);
    HeightInputManager* k = MakeKeypad();
    EXPECT_EQ(k->displayLabel->text, "172");
    k->AddNumber("5");  // three digits already
    EXPECT_EQ(k->displayLabel->text, "172");
    for (int i = 0; i < 3; ++i) k->DeleteLast();
    EXPECT_EQ(k->displayLabel->text, "0");
    k->DeleteLast();
    EXPECT_EQ(k->displayLabel->text, "0");
    k->SaveAndContinue();
    EXPECT_EQ(log.Count("Height Saved: 165. Loading FlowSetupNext..."), 1);
    Prefs::Reopen();
    EXPECT_EQ(Prefs::GetInt(PrefsKeys::PlayerHeight), 165);
    EXPECT_EQ(SceneAfterLoad(), "FlowSetupNext");
}

// A typed 0 is stored as 0, unlike the "0" that is left after deleting everything. Of four nines
// only three are taken, giving 999.
TEST_F(KeypadTest, TypedDigitsAreStoredAsTyped) {
    const struct {
        std::vector<std::string> keys;
        int stored;
    } cases[] = {{{"0"}, 0}, {{"9", "9", "9", "9"}, 999}, {{"1", "8", "0"}, 180}};
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        // Makes the empty store durable, so the height saved in the previous round cannot return
        // and the keypad shows its default.
        Prefs::Save();
        HeightInputManager* k = MakeKeypad();
        EXPECT_EQ(k->displayLabel->text, "165");  // nothing stored yet
        // Removes the three digits of 165 first, since a full entry would refuse the keys that
        // follow.
        for (int i = 0; i < 3; ++i) k->DeleteLast();
        for (const std::string& key : c.keys) k->AddNumber(key);
        k->SaveAndContinue();
        Prefs::Reopen();
        EXPECT_EQ(Prefs::GetInt(PrefsKeys::PlayerHeight, -1), c.stored);
        // Lets the requested load finish, so this round's keypad is gone before the next one is
        // built.
        SceneAfterLoad();
    }
}

// Covers the settings screen's own height key, which holds free text such as "about 180" and is
// separate from the checked integer height.
TEST_F(HeightSetupTest, SettingsScreenShowsAndSavesTheFreeTextHeight) {
    // The order matters: the round without a stored text has to run before the one that stores it.
    for (const bool stored : {false, true}) {
        if (stored) Prefs::SetString(PrefsKeys::UserHeight, "about 180");
        world->BeginBuild(world->ActiveScene());
        auto* use = Make("Use")->AddComponent<UseSettings>();
        use->inputField = Make("UseField")->AddComponent<InputField>();
        use->inputField->SetText("scene text");
        auto* read = Make("Read")->AddComponent<ReadSettings>();
        read->inputField = Make("ReadField")->AddComponent<InputField>();
        world->EndBuild();
        // Read without stepping a frame, so the fields are filled by the time the build ends. With
        // nothing stored, even the text set in the scene is replaced by an empty one.
        EXPECT_EQ(use->inputField->text(), stored ? "about 180" : "");
        EXPECT_EQ(read->inputField->text(), stored ? "about 180" : "");
    }

    // The test sets no target on the save button, so a scene with the name it loads has to exist.
    SceneManager::RegisterScene("002 Demo2 - scene", 952, [](Scene&) {});
    // An empty text is saved like any other. HasKey is what tells it from a key that was never
    // written.
    for (const char* typed : {"190", ""}) {
        // Plants and saves values from an earlier player, so their absence after reopening proves
        // that the removal was saved too.
        Prefs::SetInt(PrefsKeys::PlayerHeight, 170);
        Prefs::SetFloat(PrefsKeys::ScaleFactor, 1.1f);
        Prefs::Save();
        world->BeginBuild(world->ActiveScene());
        auto* save = Make("Save")->AddComponent<SaveSettings>();
        save->inputField = Make("SaveField")->AddComponent<InputField>();
        save->inputField->SetText(typed);
        world->EndBuild();
        save->SaveAndGo();
        Prefs::Reopen();
        EXPECT_TRUE(Prefs::HasKey(PrefsKeys::UserHeight)) << typed;
        EXPECT_EQ(Prefs::GetString(PrefsKeys::UserHeight, "?"), typed);
        EXPECT_FALSE(Prefs::HasKey(PrefsKeys::PlayerHeight)) << typed;  // a new player starts clean
        EXPECT_FALSE(Prefs::HasKey(PrefsKeys::ScaleFactor)) << typed;
        EXPECT_EQ(SceneAfterLoad(), "002 Demo2 - scene");
    }
}

}  // namespace
}  // namespace tarn::test
