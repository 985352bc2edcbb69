#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "game/combat/ComboHitType.h"

namespace engine {
class Text;
}

// A finisher: when the latest hits of a chain equal `sequence`, it scores, hurts the enemy ahead and
// ends the chain.
struct ComboRecipe {
    std::string name;
    // Oldest first. Absent: never fires; empty: fires on every hit.
    std::optional<std::vector<ComboHitType>> sequence;
    float damageBonus = 0.0f;  // finisher damage is damageBonus x 60
    int scoreReward = 0;
    engine::Ref<engine::GameObject> visualEffect;  // template, spawned where the finisher ray meets the enemy
    std::shared_ptr<engine::AudioClip> audioEffect;
};

// The combo tracker: consecutive hits form a chain whose length raises the damage multiplier that every
// damage path to enemies reads; a chain ends 1.5 s after its last hit or when it completes a recipe.
class VRComboManager : public engine::Behaviour {
public:
    // The tracker of the scene, or none; the last one created wins.
    static VRComboManager* Instance();

    float comboExpiryTime = 1.5f;
    int currentComboCount = 0;
    float damageMultiplier = 1.0f;  // 1 + 0.1 x currentComboCount
    std::vector<ComboRecipe> recipes;
    engine::Ref<engine::Text> comboText;
    float finisherVibrationStrength = 1.0f;
    float finisherVibrationDuration = 0.3f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void RegisterHit(ComboHitType kind);
    void ResetCombo();

private:
    void CheckCombos();
    bool MatchesRecipe(const ComboRecipe& recipe) const;
    void ExecuteCombo(const ComboRecipe& recipe);
    void UpdateComboText();

    // The hits of the current chain, oldest first.
    engine::Fresh<std::vector<ComboHitType>> history;
    engine::Fresh<float> lastHitTime;
};
