/*
 * Probes that take the place of spawners and enemies and record, when the end of the game reaches
 * them, whether the results were already in the store, so that a test can check the order of the
 * two.
 */
#pragma once

#include <vector>

#include "engine/prefs/Prefs.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VRPredatorSpawner.h"
#include "game/enemies/VRRandomObjectSpawner.h"
#include "game/flow/PrefsKeys.h"

namespace tarn::test {

// Whether the results of the game were in the store when the end reached a spawner or an enemy.
inline bool ResultsStored() {
    return engine::Prefs::HasKey(PrefsKeys::Survived) && engine::Prefs::HasKey(PrefsKeys::LastSessionScore);
}

class ProbeWaveSpawner : public VRPredatorSpawner {
public:
    // Records before the base call, so nothing the base does can change the answer.
    void StopSpawning() override {
        storedAtCall.push_back(ResultsStored());
        VRPredatorSpawner::StopSpawning();
    }
    std::vector<bool> storedAtCall;
};

class ProbeObjectSpawner : public VRRandomObjectSpawner {
public:
    void StopSpawning() override {
        storedAtCall.push_back(ResultsStored());
        VRRandomObjectSpawner::StopSpawning();
    }
    std::vector<bool> storedAtCall;
};

class ProbeEnemy : public VREnemyAI {
public:
    // The base behavior is not run; the probe only notes the call.
    void TriggerEndGameBehavior(GameEndReason reason) override {
        reasons.push_back(reason);
        storedAtCall.push_back(ResultsStored());
    }
    std::vector<GameEndReason> reasons;
    std::vector<bool> storedAtCall;
};

}  // namespace tarn::test
