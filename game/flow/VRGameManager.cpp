/*
 * Runs a session from start to end scene. Each frame it handles the pause input, then checks for a
 * finished mission or counts the clock down; these and the player's death all lead to EndGame,
 * which takes effect once. The game-over flag set there then blocks scoring, pausing and any
 * second ending. The score lives in the preference store and the remaining time in the UI manager,
 * so both are read from there when the results are saved.
 */
#include "game/flow/VRGameManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/core/SceneSingleton.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "game/body/CharacterIKFollow.h"
#include "game/body/VRKickManager.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/enemies/VRBossSpawner.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VRPredatorSpawner.h"
#include "game/enemies/VRRandomObjectSpawner.h"
#include "game/flow/PrefsKeys.h"
#include "game/flow/VRPlayerHealth.h"
#include "game/input/InputBridge.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRGameManager);

VRGameManager* VRGameManager::Instance() {
    return SceneSingleton<VRGameManager>::Instance();
}

void VRGameManager::Awake() {
    SceneSingleton<VRGameManager>::Claim(*this, SingletonRule::LastCreatedWins);
}

void VRGameManager::Start() {
    // The score is kept in the store, not in a field, so the last session's value must be cleared
    // before play.
    Prefs::SetInt(PrefsKeys::CurrentSessionScore, 0);
    ApplyAvatarHeights();
    if (uiManager) {
        uiManager->gameTimer = sessionDuration;
        uiManager->UpdateScoreDisplay(0);
    }
    if (pauseCanvas) pauseCanvas->SetActive(false);
    StartCoroutine(PlayIntroMusic());
}

void VRGameManager::ApplyAvatarHeights() {
    const int centimetres = Prefs::GetInt(PrefsKeys::PlayerHeight, PrefsKeys::DefaultPlayerHeightCm);
    // The store holds whole centimetres and the avatars take metres: 165 becomes 1.65.
    const float metres = static_cast<float>(centimetres) / 100.0f;
    Debug::Log(
        Format("<color=cyan>[HEIGHT SETUP]</color> Loading Player Height: {0}cm ({1}m)", centimetres, metres),
        this);
    for (Tarn::CharacterIKFollow* avatar : {mainCharacterIK.Get(), mirrorCharacterIK.Get()}) {
        if (!avatar) continue;
        avatar->PlayerHeight = metres;
        // An avatar that starts later scales itself from the new height; one that has started already
        // would keep the scale of its own default.
        if (avatar->HasStarted()) avatar->AdjustPlayerScale();
    }
}

Routine VRGameManager::PlayIntroMusic() {
    if (audioStart && sfxSource) sfxSource->PlayOneShot(audioStart);
    co_await WaitForSeconds(backgroundMusicDelay);
    // The game may have ended during the wait, and music must not start after that.
    if (audioBackgroundMusic && musicSource && !IsGameOver()) {
        musicSource->clip = audioBackgroundMusic;
        musicSource->loop = true;
        musicSource->Play();
    }
}

void VRGameManager::Update() {
    // Read before the pause test below, otherwise a paused game could never be resumed.
    CheckPauseInput();
    if (isPaused.value || IsGameOver()) return;
    // A finished mission is tested before the clock, so it wins even on the frame in which time
    // would run out.
    if (isMissionComplete)
        EndGame(true, GameEndReason::LevelCompleted);
    else
        TickSessionTimer();
}

void VRGameManager::CheckPauseInput() {
    if (Input::GetKeyDown(KeyCode::P) || Tarn::InputBridge::Instance()->RightThumbstickDown) TogglePause();
}

void VRGameManager::TickSessionTimer() {
    // The UI manager holds the clock, so without one the session has no time limit.
    if (timerStopped.value || !uiManager) return;
    uiManager->gameTimer -= Time::DeltaTime();
    if (uiManager->gameTimer <= 0.0f) {
        // Set to zero before the game ends, because the remaining time is saved: 0.01 s left minus
        // a 0.02 s frame would otherwise be stored as -0.01.
        uiManager->gameTimer = 0.0f;
        HandleTimeOut();
    }
}

// Running out of time loses in story mode; in the other modes lasting that long is the goal, and
// the enemies are given the same reason as for a finished mission.
void VRGameManager::HandleTimeOut() {
    if (isStoryMode) {
        Debug::Log("[GAME MANAGER] Time Out (Story Mode) -> GAME OVER", this);
        EndGame(false, GameEndReason::TimeOutLoss);
    } else {
        Debug::Log("[GAME MANAGER] Time Out (Challenge/Survival) -> VICTORY", this);
        EndGame(true, GameEndReason::LevelCompleted);
    }
}

void VRGameManager::OnPlayerDeath() {
    if (IsGameOver()) return;
    Debug::Log("[GAME MANAGER] Player HP 0 -> GAME OVER", this);
    EndGame(false, GameEndReason::PlayerDied);
}

// Only records the state; the game ends in the next Update that is not paused, so a completion
// reported during a pause waits for the resume.
void VRGameManager::SetMissionComplete(bool complete) {
    if (IsGameOver()) return;
    isMissionComplete = complete;
}

void VRGameManager::EndGame(bool victory, GameEndReason reason) {
    if (IsGameOver()) return;
    // Set before anything is saved or told, so a score or death reported in response to the steps
    // below is ignored and the saved results stand.
    gameOver.value = true;
    timerStopped.value = true;
    // A pause sets the time scale to 0; an ending that comes during one must put it back.
    Time::SetTimeScale(1.0f);
    if (pauseCanvas) pauseCanvas->SetActive(false);
    // The results are safe before anything else hears of the end.
    SaveSessionData(victory);

    // Spawners come before the enemies, since an enemy made after the walk over them would not
    // hear of the end.
    for (VRPredatorSpawner* spawner : FindObjectsOfType<VRPredatorSpawner>()) spawner->StopSpawning();
    for (VRBossSpawner* spawner : FindObjectsOfType<VRBossSpawner>()) spawner->SetEnabled(false);
    for (VRRandomObjectSpawner* spawner : FindObjectsOfType<VRRandomObjectSpawner>()) spawner->StopSpawning();
    for (VREnemyAI* enemy : FindObjectsOfType<VREnemyAI>()) enemy->TriggerEndGameBehavior(reason);

    if (stopBackgroundMusicOnEnd && musicSource) musicSource->Stop();
    const std::shared_ptr<AudioClip>& clip = victory ? audioVictory : audioGameOver;
    if (clip && sfxSource) sfxSource->PlayOneShot(clip);
    StartCoroutine(LoadEndSceneAfterDelay(victory ? victorySceneName : gameOverSceneName));
}

void VRGameManager::SaveSessionData(bool victory) {
    Prefs::SetString(PrefsKeys::LastLevel, lastLevel);
    Prefs::SetString(PrefsKeys::AuxData, auxData);
    // Without a health component or UI manager, zero is stored for life or time.
    Prefs::SetFloat(PrefsKeys::LifeLeft, playerHealth ? playerHealth->currentHealth : 0.0f);
    Prefs::SetFloat(PrefsKeys::TimeLeft, uiManager ? uiManager->gameTimer : 0.0f);
    Prefs::SetInt(PrefsKeys::Survived, victory ? 1 : 0);
    const int score = Prefs::GetInt(PrefsKeys::CurrentSessionScore, 0);
    Prefs::SetInt(PrefsKeys::LastSessionScore, score);
    // Only a higher score replaces the record: with 100 stored, 120 is written and 100 is not. A
    // missing record counts as 0.
    if (score > Prefs::GetInt(PrefsKeys::HighScore, 0)) Prefs::SetInt(PrefsKeys::HighScore, score);
    Prefs::Save();
    Debug::Log(Format("<color=magenta>[DATA SAVED]</color> Level: {0} | Victory: {1} | Score: {2}", lastLevel,
                      victory, score),
               this);
}

// The name is taken by value, so the coroutine keeps its own copy across the wait; a reference
// could outlive its string.
Routine VRGameManager::LoadEndSceneAfterDelay(std::string sceneName) {
    co_await WaitForSeconds(endSceneLoadDelay);
    // The results are already saved here, so an empty name merely leaves the player in the ended
    // scene.
    if (sceneName.empty()) {
        Debug::LogWarning("[GAME MANAGER] No scene name specified. Staying here.", this);
        co_return;
    }
    SceneManager::LoadScene(sceneName);
}

// Reads, adds and writes back the stored total, so it relies on the reset at start. Points that
// arrive after the end are dropped, which keeps the total equal to the saved session score.
void VRGameManager::AddScore(int amount) {
    if (IsGameOver()) return;
    const int total = Prefs::GetInt(PrefsKeys::CurrentSessionScore, 0) + amount;
    Prefs::SetInt(PrefsKeys::CurrentSessionScore, total);
    if (uiManager) uiManager->UpdateScoreDisplay(total);
}

int VRGameManager::currentScore() const {
    return Prefs::GetInt(PrefsKeys::CurrentSessionScore, 0);
}

void VRGameManager::TogglePause() {
    if (IsGameOver()) return;
    // The flag and the time scale change together: the flag stops this manager's own clock, the
    // scale stops whatever runs on game time.
    isPaused.value = !isPaused.value;
    const bool paused = isPaused.value;
    Time::SetTimeScale(paused ? 0.0f : 1.0f);
    if (pauseCanvas) {
        if (paused)
            ShowPauseMenu();
        else
            pauseCanvas->SetActive(false);
    }
    const std::shared_ptr<AudioClip>& clip = paused ? pauseClip : resumeClip;
    if (sfxSource && clip) sfxSource->PlayOneShot(clip);
    if (musicSource) {
        if (paused)
            musicSource->Pause();
        else
            musicSource->UnPause();
    }
    Tarn::InputBridge::Instance()->VibrateController(0.1f, 0.5f, 0.1f, Tarn::ControllerHand::Right);
}

void VRGameManager::ShowPauseMenu() {
    // Without a headset camera there is nowhere to place the menu, so it stays hidden although the
    // game is paused.
    if (!pauseCanvas || !headsetCamera) return;
    // Without a kick manager there is no foot tracking to set up.
    const bool tracking = kickManager && kickManager->IsTrackingAvailable;
    if (pauseCanvasBtSettings) pauseCanvasBtSettings->SetActive(tracking);
    pauseCanvas->SetActive(true);

    Transform& canvas = pauseCanvas->transform();
    const Transform& head = *headsetCamera;
    canvas.SetPosition(head.Position() + head.Forward() * uiDistance);
    const Vector3 headPos = head.Position();
    // The target is the head's position at the canvas's own height, which keeps the canvas
    // upright: with the head at 1.7 and the canvas at 1.2, it looks at a point at 1.2 and does not
    // tilt.
    canvas.LookAt(Vector3(headPos.x, canvas.Position().y, headPos.z));
    // A canvas is read from behind its forward axis: after facing the head it turns half round.
    canvas.Rotate(Vector3(0.0f, 180.0f, 0.0f));
}
