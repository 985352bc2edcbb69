#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;
class RigBuilder;

// The animation layer of the frame: every enabled animator's state update, then their IK passes, then
// the rig builders' constraints.
//
// Nothing plays clips, so a bone written by IK would otherwise start next frame from its solved pose
// and a partial weight would creep toward full. The system remembers each bone's pose before the
// solvers touched it and puts it back at the start of the next animation update, unless code has
// written the bone since or its owner is switched off.
class AnimationSystem final : public Subsystem {
public:
    explicit AnimationSystem(World& world);

    // The current world's, or none.
    static AnimationSystem* Find();

    void AnimationUpdate(float dt) override;

    void Register(Animator& animator);
    void Unregister(Animator& animator);
    void Register(RigBuilder& builder);
    void Unregister(RigBuilder& builder);

    // Sets a bone's world rotation on behalf of a solver, remembering its pose from before.
    void WriteRotation(Behaviour& owner, Transform& bone, const Quaternion& worldRotation);
    // Puts back, now, the poses the solvers wrote last frame (the start of each animation update).
    void RestorePoses();

private:
    struct Written {
        Ref<Transform> bone;
        Ref<Behaviour> owner;
        Quaternion before;
        Quaternion after;
    };
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<RigBuilder>> builders_;
    std::vector<Ref<Animator>> animatorsWalked_;  // this frame's copies of the two lists
    std::vector<Ref<RigBuilder>> buildersWalked_;
    std::vector<Written> written_;
    // Where each bone's entry of `written_` is, valid when written in this pass. Entries stay from pass to
    // pass so that steady frames allocate nothing; a bone's address is only compared, never followed.
    struct Slot {
        size_t index = 0;
        uint64_t pass = 0;
    };
    std::unordered_map<const Transform*, Slot> writtenIndex_;
    uint64_t pass_ = 1;
};

}  // namespace engine
