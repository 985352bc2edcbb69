/*
 * Polls layer 0 of the animator after the frame's updates and enables the attack colliders only
 * while a listed attack state is between hitStart and hitEnd.
 */
#include "scenes/enemies/EnemyAttackWindow.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"

using namespace engine;

TARN_REGISTER_COMPONENT(Tarn::EnemyAttackWindow);

namespace Tarn {

void EnemyAttackWindow::Awake() {
    if (!animator) animator = GetComponent<Animator>();
    // Applies the window at once, so a volume that starts enabled is off from the beginning unless
    // a strike is already under way.
    LateUpdate();
}

bool EnemyAttackWindow::IsStriking() const {
    if (!animator) return false;
    const AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    const bool attacking = std::any_of(attackStates.begin(), attackStates.end(),
                                       [&](const std::string& name) { return state.IsName(name); });
    // A looping state would strike once per loop; attacks play once, so the whole time counts.
    return attacking && state.normalizedTime >= hitStart && state.normalizedTime < hitEnd;
}

void EnemyAttackWindow::LateUpdate() {
    const bool striking = IsStriking();
    // Touches a collider only when its state has to change.
    for (const Ref<Collider>& volume : volumes)
        if (volume && volume->enabled() != striking) volume->SetEnabled(striking);
}

}  // namespace Tarn
