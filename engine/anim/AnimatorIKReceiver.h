#pragma once

namespace engine {

// Components on an animator's object that take part in its IK pass derive from Behaviour and from
// this. The animator calls OnAnimatorIK once per IK layer each frame, then solves the goals set.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

}  // namespace engine
