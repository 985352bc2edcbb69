#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/flow/PrefsKeys.h"
#include "game/flow/VRGameManager.h"
#include "game/flow/VRPlayerHealth.h"
#include "game/input/InputBridge.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// The pieces of an arena the game manager talks to, wired the way a scene wires them.
struct Arena {
    VRGameManager* manager = nullptr;
    VRWristDisplayManager* wrist = nullptr;
    VRPlayerHealth* health = nullptr;
    Text* scoreText = nullptr;
    Transform* head = nullptr;
    GameObject* pauseCanvas = nullptr;
    GameObject* settingsButton = nullptr;
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;
};

// A world with a simulated rig, an input bridge and an arena whose manager the test configures before
// its creation step runs.
class ArenaTest : public WorldTest {
protected:
    ArenaTest() {
        MakeRig();
        world->BeginBuild(world->ActiveScene());
        bridge = Make("InputBridge")->AddComponent<Tarn::InputBridge>();
        world->EndBuild();
    }

    static std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
        constexpr int kRate = 1000;
        return AudioClip::Create(name, static_cast<int>(seconds * kRate), 1, kRate);
    }

    // Everything set; `settings` may change or clear any of it before the components wake.
    Arena BuildArena(const std::function<void(VRGameManager&)>& settings = {}) {
        Arena a;
        world->BeginBuild(world->ActiveScene());
        a.wrist = Make("WristDisplay")->AddComponent<VRWristDisplayManager>();
        a.scoreText = Make("Score", &a.wrist->transform())->AddComponent<Text>();
        a.wrist->scoreText = a.scoreText;
        a.health = Make("PlayerHealth")->AddComponent<VRPlayerHealth>();
        a.head = &Make("Head")->transform();
        a.head->SetPosition(Vector3(0.0f, 1.7f, 0.0f));
        a.pauseCanvas = Make("PauseCanvas");
        a.settingsButton = Make("Settings", &a.pauseCanvas->transform());
        GameObject* audio = Make("Audio");
        a.music = audio->AddComponent<AudioSource>();
        a.music->playOnAwake = false;
        a.sfx = Make("Sfx")->AddComponent<AudioSource>();
        a.sfx->playOnAwake = false;

        GameObject* holder = Make("GameManager");
        a.manager = holder->AddComponent<VRGameManager>();
        VRGameManager& m = *a.manager;
        m.uiManager = a.wrist;
        m.playerHealth = a.health;
        m.headsetCamera = a.head;
        m.pauseCanvas = a.pauseCanvas;
        m.pauseCanvasBtSettings = a.settingsButton;
        m.musicSource = a.music;
        m.sfxSource = a.sfx;
        m.audioStart = Clip("start", 1.0f);
        m.audioBackgroundMusic = Clip("music", 60.0f);
        m.audioVictory = Clip("victory", 1.0f);
        m.audioGameOver = Clip("gameover", 1.0f);
        m.pauseClip = Clip("pause", 0.5f);
        m.resumeClip = Clip("resume", 0.5f);
        m.victorySceneName = "FlowTestVictory";
        m.gameOverSceneName = "FlowTestGameOver";
        if (settings) settings(m);
        world->EndBuild();
        return a;
    }

    // Runs frames until the countdown hits zero on the next one.
    void RunOutOfTime(Arena& a) {
        a.wrist->gameTimer = kFrame / 2.0f;
        Step();
    }

    Tarn::InputBridge* bridge = nullptr;
};

}  // namespace tarn::test
