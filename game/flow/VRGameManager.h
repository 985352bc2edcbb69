#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/flow/GameEndReason.h"

namespace engine {
class AudioSource;
}
namespace Tarn {
class CharacterIKFollow;
}
class VRKickManager;
class VRPlayerHealth;
class VRWristDisplayManager;

// Runs one timed game in the arena: the score (kept in the preference store), the countdown (kept on
// the wrist display), pause, and one end in victory or defeat that saves the results, stops the
// spawners, tells the enemies and loads the end scene.
class VRGameManager : public engine::Behaviour {
public:
    // The manager of the loaded arena, or none; the last one created wins.
    static VRGameManager* Instance();

    engine::Ref<Tarn::CharacterIKFollow> mainCharacterIK;
    engine::Ref<Tarn::CharacterIKFollow> mirrorCharacterIK;
    bool isStoryMode = true;
    float sessionDuration = 300.0f;
    bool isMissionComplete = false;
    std::string lastLevel;
    std::string auxData;
    std::string victorySceneName;
    std::string gameOverSceneName;
    float endSceneLoadDelay = 10.0f;
    engine::Ref<VRKickManager> kickManager;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> sfxSource;
    std::shared_ptr<engine::AudioClip> audioStart;
    std::shared_ptr<engine::AudioClip> audioBackgroundMusic;
    std::shared_ptr<engine::AudioClip> audioVictory;
    std::shared_ptr<engine::AudioClip> audioGameOver;
    std::shared_ptr<engine::AudioClip> pauseClip;
    std::shared_ptr<engine::AudioClip> resumeClip;
    float backgroundMusicDelay = 2.0f;
    bool stopBackgroundMusicOnEnd = true;
    engine::Ref<VRWristDisplayManager> uiManager;
    engine::Ref<VRPlayerHealth> playerHealth;
    engine::Ref<engine::Transform> headsetCamera;
    engine::Ref<engine::GameObject> pauseCanvas;
    engine::Ref<engine::GameObject> pauseCanvasBtSettings;
    float uiDistance = 2.0f;

    bool IsGameOver() const { return gameOver.value; }
    // The stored running score, 0 when missing.
    int currentScore() const;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Ignored once the game is over.
    void AddScore(int amount);
    void OnPlayerDeath();
    void SetMissionComplete(bool complete);
    bool GetMissionComplete() const { return isMissionComplete; }
    void TogglePause();
    // Gives both avatars the stored player height.
    void ApplyAvatarHeights();

private:
    void EndGame(bool victory, GameEndReason reason);
    void SaveSessionData(bool victory);
    void TickSessionTimer();
    void HandleTimeOut();
    void CheckPauseInput();
    void ShowPauseMenu();
    engine::Routine PlayIntroMusic();
    engine::Routine LoadEndSceneAfterDelay(std::string sceneName);

    engine::Fresh<bool> gameOver;
    // Kept inverted so that a copy starts with its timer running.
    engine::Fresh<bool> timerStopped;
    engine::Fresh<bool> isPaused;
};
