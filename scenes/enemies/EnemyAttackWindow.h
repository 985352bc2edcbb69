#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace Tarn {

// Switches an enemy's "EnemyAttack" volumes on for the hit part of each attack state, so the player is
// hurt only while a strike lands. The animator plays no clips, so the window is read from the state's
// normalised time.
class EnemyAttackWindow : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;  // the one on this object when unset
    std::vector<std::string> attackStates{"Attack1", "Attack2"};
    std::vector<engine::Ref<engine::Collider>> volumes;
    float hitStart = 0.3f;  // normalised time of the state
    float hitEnd = 0.6f;

    void Awake() override;
    void LateUpdate() override;
    bool IsStriking() const;
};

}  // namespace Tarn
