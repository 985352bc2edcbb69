#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/World.h"

namespace engine {
class AudioSource;
class InputField;
class Text;
}  // namespace engine

// The height scene: texts and a welcome narration in the stored language, and the typed height checked,
// stored and followed by the next scene.
class HeightSceneSetup : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::AudioClip>> languageWelcomeClips;
    engine::Ref<engine::AudioSource> audioSource;
    float audioDelay = 2.0f;
    std::vector<std::string> languageButtonLabels;
    std::vector<std::string> languageTooltips;
    std::vector<std::string> languageErrorMessages;
    engine::Ref<engine::InputField> heightInputField;
    engine::Ref<engine::Text> actionButtonText;
    engine::Ref<engine::Text> tooltipText;
    engine::Ref<engine::Text> errorText;
    std::string nextSceneName = "SceneDemo3";

    void Start() override;

    void ValidateAndLoadDemo();

    int LoadedLanguageId() const { return loadedLanguageId; }
    const std::string& LoadedLanguageStr() const { return loadedLanguageStr; }

private:
    void LoadLanguagePrefs();
    void ApplyLanguageTexts();
    void ShowInputError();
    engine::Routine PlayWelcomeAudio();
    bool HasLanguage(size_t count) const;

    int loadedLanguageId = 0;
    std::string loadedLanguageStr;
};
