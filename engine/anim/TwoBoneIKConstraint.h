#pragma once

#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Fresh.h"
#include "engine/core/World.h"

namespace engine {

// Pulls a root-mid-tip bone chain so the tip reaches `target`, bending toward `hint`. Solved after the
// animator's IK pass by the rig builder whose rig holds it.
class TwoBoneIKConstraint : public Behaviour {
public:
    Ref<Transform> root;
    Ref<Transform> mid;
    Ref<Transform> tip;
    Ref<Transform> target;
    Ref<Transform> hint;  // optional
    float weight = 1.0f;
    float targetPositionWeight = 1.0f;
    float targetRotationWeight = 1.0f;
    float hintWeight = 1.0f;
    // Keep the tip's offset from the target as it was when the rig was built.
    bool maintainTargetPositionOffset = false;
    bool maintainTargetRotationOffset = false;

    // All three bones and the target are set.
    bool IsValid() const;
    // Takes the target offsets from the current pose (the rig builder does it on Build).
    void Bind();
    // Solves with this constraint's weight times the rig's; writes the bones on behalf of owner.
    void Evaluate(float rigWeight, Behaviour& owner);

private:
    struct Offsets {
        bool bound = false;
        Vector3 position{0.0f};
        Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    Fresh<Offsets> offsets_;
};

}  // namespace engine
