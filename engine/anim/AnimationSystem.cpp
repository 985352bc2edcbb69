/*
 * Runs the active animators and rig builders once per update, after undoing the bone rotations
 * recorded since the previous one. AnimationUpdate restores those poses, updates the animator
 * states, runs the IK passes and then evaluates the builders. WriteRotation records the pose a
 * bone had before it was turned, so the next update starts from that pose and offsets do not pile
 * up.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/RigBuilder.h"

namespace engine {

TARN_REGISTER_SUBSYSTEM(AnimationSystem, 700);

namespace {
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    for (const Ref<T>& r : list)
        if (r.Get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void Remove(std::vector<Ref<T>>& list, const T& item) {
    std::erase_if(list, [&](const Ref<T>& r) { return !r || r.Get() == &item; });
}

// Exact comparison: any other write that alters the bone, however slightly, counts as a change.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// Live entries, copied into `copy` (kept by the caller so that steady frames allocate nothing):
// callbacks may add or remove components while we iterate.
template <class T>
const std::vector<Ref<T>>& Snapshot(std::vector<Ref<T>>& list, std::vector<Ref<T>>& copy) {
    std::erase_if(list, [](const Ref<T>& r) { return !r; });
    copy.assign(list.begin(), list.end());
    return copy;
}
}  // namespace

AnimationSystem::AnimationSystem(World& /*world*/) {}

AnimationSystem* AnimationSystem::Find() {
    return World::HasCurrent() ? World::Current().GetSubsystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Register(Animator& animator) {
    AddOnce(animators_, animator);
}
void AnimationSystem::Unregister(Animator& animator) {
    Remove(animators_, animator);
}
void AnimationSystem::Register(RigBuilder& builder) {
    AddOnce(builders_, builder);
}
void AnimationSystem::Unregister(RigBuilder& builder) {
    Remove(builders_, builder);
}

void AnimationSystem::WriteRotation(Behaviour& owner, Transform& bone, const Quaternion& worldRotation) {
    Slot& slot = writtenIndex_[&bone];
    // Only a bone's first write in a pass stores its earlier rotation. A bone at 10 degrees
    // written to 30 and then to 50 keeps one entry: before 10, after 50.
    if (slot.pass != pass_) {
        slot = {written_.size(), pass_};
        written_.push_back({&bone, &owner, bone.LocalRotation(), {}});
    }
    bone.SetRotation(worldRotation);
    // Read back after the world-to-local conversion, so the exact comparison in RestorePoses is
    // made against what the bone really holds.
    written_[slot.index].after = bone.LocalRotation();
}

void AnimationSystem::RestorePoses() {
    for (const Written& w : written_) {
        Transform* bone = w.bone.Get();
        if (!bone || !w.owner || !w.owner->IsActiveAndEnabled()) continue;
        // A bone that something else has turned since keeps its new rotation.
        if (SameRotation(bone->LocalRotation(), w.after)) bone->SetLocalRotation(w.before);
    }
    written_.clear();
    // Makes the slots of the finished pass stale at once; otherwise their old indices would point
    // into the emptied list.
    ++pass_;
}

void AnimationSystem::AnimationUpdate(float dt) {
    RestorePoses();
    const std::vector<Ref<Animator>>& animators = Snapshot(animators_, animatorsWalked_);
    for (const Ref<Animator>& a : animators)
        if (a && a->IsActiveAndEnabled()) a->UpdateStates(dt);
    // A second loop, so that IK starts only after the states of all active animators are up to
    // date.
    for (const Ref<Animator>& a : animators)
        if (a && a->IsActiveAndEnabled()) a->RunIKPass();
    for (const Ref<RigBuilder>& b : Snapshot(builders_, buildersWalked_))
        if (b && b->IsActiveAndEnabled()) b->Evaluate();
}

}  // namespace engine
