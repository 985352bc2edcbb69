/*
 * Refills the rig's constraint list from the hierarchy, clearing it first so that collecting again
 * adds no duplicates.
 */
#include "engine/anim/Rig.h"

#include "engine/anim/TwoBoneIKConstraint.h"

namespace engine {

TARN_REGISTER_COMPONENT(Rig);

void Rig::Collect() {
    constraints_->clear();
    for (TwoBoneIKConstraint* c : GetComponentsInChildren<TwoBoneIKConstraint>())
        constraints_->emplace_back(c);
}

}  // namespace engine
