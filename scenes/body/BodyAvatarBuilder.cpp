/*
 * Builds a humanoid of bare bone transforms, puts the animation and IK components on it, and joins
 * two such bodies to one kick manager. BuildBodyAvatar lays out the hips and upper body first,
 * then each leg with its constraint under a shared "Rig" object, and adds the root's components
 * last. BuildBodyRig calls it for the main body and the mirror, then copies the pointers kept in
 * each BodyAvatar into the manager. The transforms belong to the scene objects; the returned
 * structs only point at them.
 */
#include "scenes/body/BodyAvatarBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/anim/Rig.h"
#include "engine/anim/RigBuilder.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/body/CharacterIK.h"
#include "game/body/CharacterIKFollow.h"
#include "game/body/FootTrackerFollower.h"
#include "game/body/VRKickHitBox.h"
#include "game/body/VRKickManager.h"

using namespace engine;

namespace Tarn {

namespace {
constexpr float kModelHeight = 1.65f;
// Must agree with the bone offsets below: hips 0.95 + spine 0.12 + chest 0.15 + neck 0.2 + head
// 0.08 + eyes 0.05 = 1.55. Moving any of these bones means changing this too.
constexpr float kEyeHeight = 1.55f;
constexpr float kKickRadius = 0.08f;

// The offset is in the parent's space and no rotation is set, so the bones' axes stay parallel to
// the root's.
Transform* AddBone(const std::string& name, Transform* parent, const Vector3& local) {
    GameObject* g = GameObject::Create(name, parent);
    g->transform().SetLocalPosition(local);
    return &g->transform();
}

// Makes a new controller on every call, so the main body and the mirror never share one.
std::shared_ptr<AnimatorController> BodyController() {
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base Layer", 1.0f);
    c->AddState("Idle", 1.0f, true);
    c->AddFloat("ForwardVelocity");
    c->AddBool("TrackersActive");
    return c;
}

Collider* AddKickTrigger(const std::string& name, Transform* foot) {
    GameObject* g = GameObject::Create(name, foot);
    // Moves the centre one radius ahead of the foot bone, so the sphere reaches from the bone to
    // 0.16 in front of it and takes in the toes at 0.12.
    g->transform().SetLocalPosition(Vector3(0.0f, 0.0f, 0.08f));
    // A trigger pair reports only when one side has a body; the foot is moved by its bones.
    g->AddComponent<Rigidbody>()->isKinematic = true;
    auto* sphere = g->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = kKickRadius;
    g->AddComponent<VRKickHitBox>();
    return sphere;
}

BodyAvatarLeg BuildLeg(bool left, Transform* hips, Transform* rig) {
    // The avatar faces +Z, so its left side is at negative X.
    const float side = left ? -1.0f : 1.0f;
    const std::string prefix = left ? "Left" : "Right";
    BodyAvatarLeg leg;
    leg.upperLeg = AddBone(prefix + "UpperLeg", hips, {0.1f * side, -0.05f, 0.0f});
    // The knee sits 3 cm forward and the foot comes back by the same amount, so the leg is built
    // slightly bent, with the ankle straight below the top of the thigh. From hips at 0.95 the
    // foot ends at 0.95 - 0.05 - 0.42 - 0.42 = 0.06 above the root.
    leg.lowerLeg = AddBone(prefix + "LowerLeg", leg.upperLeg, {0.0f, -0.42f, 0.03f});
    leg.foot = AddBone(prefix + "Foot", leg.lowerLeg, {0.0f, -0.42f, -0.03f});
    AddBone(prefix + "Toes", leg.foot, {0.0f, -0.04f, 0.12f});
    GameObject* ik = GameObject::Create(prefix + "LegIK", rig);
    leg.target = AddBone(prefix + "FootTarget", &ik->transform(), Vector3(0.0f));
    // The target hangs under the rig, not under the leg, so solving the leg does not move its own
    // goal. It is therefore placed by world position, on the foot where the leg was built.
    leg.target->SetPosition(leg.foot->Position());
    leg.hint = AddBone(prefix + "KneeHint", &ik->transform(), Vector3(0.0f));
    // Half a metre in front of the knee, to make it bend forward. The offset is along world Z,
    // which is the avatar's forward only because the root is placed without a rotation.
    leg.hint->SetPosition(leg.lowerLeg->Position() + Vector3(0.0f, 0.0f, 0.5f));
    leg.constraint = ik->AddComponent<TwoBoneIKConstraint>();
    leg.constraint->root = leg.upperLeg;
    leg.constraint->mid = leg.lowerLeg;
    leg.constraint->tip = leg.foot;
    leg.constraint->target = leg.target;
    leg.constraint->hint = leg.hint;
    leg.constraint->weight = 0.0f;  // the kick manager gives the legs to the trackers
    leg.kickCollider = AddKickTrigger(prefix + "FootKick", leg.foot);
    return leg;
}

void BuildUpperBody(Transform* hips) {
    Transform* spine = AddBone("Spine", hips, {0.0f, 0.12f, 0.0f});
    Transform* chest = AddBone("Chest", spine, {0.0f, 0.15f, 0.0f});
    Transform* neck = AddBone("Neck", chest, {0.0f, 0.2f, 0.0f});
    Transform* head = AddBone("Head", neck, {0.0f, 0.08f, 0.0f});
    AddBone("LeftEye", head, {-0.03f, 0.05f, 0.08f});
    AddBone("RightEye", head, {0.03f, 0.05f, 0.08f});
    // The arms are built straight out to the sides: each hand ends 0.05 + 0.1 + 0.27 + 0.24 = 0.66
    // from the middle, with the elbow 2 cm back.
    for (const float side : {-1.0f, 1.0f}) {
        const std::string prefix = side < 0.0f ? "Left" : "Right";
        Transform* shoulder = AddBone(prefix + "Shoulder", chest, {0.05f * side, 0.15f, 0.0f});
        Transform* upper = AddBone(prefix + "UpperArm", shoulder, {0.1f * side, 0.0f, 0.0f});
        Transform* lower = AddBone(prefix + "LowerArm", upper, {0.27f * side, 0.0f, -0.02f});
        AddBone(prefix + "Hand", lower, {0.24f * side, 0.0f, 0.02f});
    }
}
}  // namespace

BodyAvatar BuildBodyAvatar(const BodyAvatarOptions& options) {
    BodyAvatar a;
    a.root = GameObject::Create(options.name);
    a.root->transform().SetPosition(options.position);
    Transform* root = &a.root->transform();
    a.hips = AddBone("Hips", root, {0.0f, 0.95f, 0.0f});
    BuildUpperBody(a.hips);
    a.eyeLevel = AddBone("EyeLevel", root, {0.0f, kEyeHeight, 0.0f});
    Transform* rig = &GameObject::Create("Rig", root)->transform();
    rig->gameObject().AddComponent<Rig>();
    a.left = BuildLeg(true, a.hips, rig);
    a.right = BuildLeg(false, a.hips, rig);

    a.animator = a.root->AddComponent<Animator>();
    a.animator->runtimeAnimatorController = BodyController();
    a.animator->isHuman = true;
    // Needs the whole skeleton in place, since it finds the bones by their names; renaming one
    // above changes what is mapped.
    a.animator->avatar.MapByBoneNames();
    a.rigBuilder = a.root->AddComponent<RigBuilder>();
    a.ik = a.root->AddComponent<CharacterIK>();
    a.ik->GroundedLayers = options.groundedLayers;
    a.follow = a.root->AddComponent<CharacterIKFollow>();
    a.follow->BaseModelHeight = kModelHeight;
    a.follow->UnparentOnStart = false;  // a root already
    return a;
}

BodyRig BuildBodyRig(const BodyAvatarOptions& main, const BodyAvatarOptions& mirror,
                     Transform* trackingSpace) {
    BodyRig r;
    // The trackers come first so that they have moved before the kick manager reads them each frame.
    for (const FootSide side : {FootSide::Left, FootSide::Right}) {
        GameObject* tracker =
            GameObject::Create(side == FootSide::Left ? "LeftFootTracker" : "RightFootTracker");
        auto* follower = tracker->AddComponent<FootTrackerFollower>();
        follower->foot = side;
        follower->trackingSpace = trackingSpace;
        (side == FootSide::Left ? r.leftTracker : r.rightTracker) = &tracker->transform();
    }
    r.main = BuildBodyAvatar(main);
    r.mirror = BuildBodyAvatar(mirror);
    r.kicks = GameObject::Create("KickManager")->AddComponent<VRKickManager>();
    VRKickManager& k = *r.kicks;
    k.leftTrackerCube = r.leftTracker;
    k.rightTrackerCube = r.rightTracker;
    k.mainAvatarHips = r.main.hips;
    k.leftFootIKTarget = r.main.left.target;
    k.rightFootIKTarget = r.main.right.target;
    k.leftFootIKHint = r.main.left.hint;
    k.rightFootIKHint = r.main.right.hint;
    k.leftFootIKTarget_Mirror = r.mirror.left.target;
    k.rightFootIKTarget_Mirror = r.mirror.right.target;
    k.leftFootIKHint_Mirror = r.mirror.left.hint;
    k.rightFootIKHint_Mirror = r.mirror.right.hint;
    k.leftLegConstraintMain = r.main.left.constraint;
    k.rightLegConstraintMain = r.main.right.constraint;
    k.leftLegConstraintMirror = r.mirror.left.constraint;
    k.rightLegConstraintMirror = r.mirror.right.constraint;
    k.mainAnimator = r.main.animator;
    k.mirrorAnimator = r.mirror.animator;
    k.mainCharacterIK = r.main.ik;
    k.mirrorCharacterIK = r.mirror.ik;
    // The manager takes kick colliders and hips from the main body only, while targets, hints,
    // constraints and leg bones come from both.
    k.leftFootCollider = r.main.left.kickCollider;
    k.rightFootCollider = r.main.right.kickCollider;
    k.leftUpperLeg_Main = r.main.left.upperLeg;
    k.leftLowerLeg_Main = r.main.left.lowerLeg;
    k.rightUpperLeg_Main = r.main.right.upperLeg;
    k.rightLowerLeg_Main = r.main.right.lowerLeg;
    k.leftUpperLeg_Mirror = r.mirror.left.upperLeg;
    k.leftLowerLeg_Mirror = r.mirror.left.lowerLeg;
    k.rightUpperLeg_Mirror = r.mirror.right.upperLeg;
    k.rightLowerLeg_Mirror = r.mirror.right.lowerLeg;
    return r;
}

}  // namespace Tarn
