/*
 * Builds a jointed hand model in code from one table of finger measurements, together with the
 * open and fist poses that fit it. The table feeds both the object tree and the poses, so joint
 * names agree between them. BuildHandModel registers the poses first, grows three nested joints
 * per finger under the wrist, then adds the optional components, which load the poses by name and
 * take the poser and tip colliders gathered on the way.
 */
#include "scenes/hands/HandModelBuilder.h"

#include <array>

#include "engine/anim/Animator.h"
#include "game/hands/poses/AutoPoser.h"
#include "game/hands/poses/FingerTipCollider.h"
#include "game/hands/poses/HandPoseBlender.h"
#include "game/hands/poses/HandPoser.h"

using namespace engine;

namespace Tarn {

namespace {

// The values index kFingers, both FingerList arrays and the tip array, so all of them must keep
// this order; kFingerCount stays last to give their size.
enum Finger { kThumb, kIndex, kMiddle, kRing, kPinky, kFingerCount };

struct FingerLayout {
    const char* name;
    float x;                        // across the palm, for the right hand
    float z;                        // where the finger leaves the wrist
    std::array<float, 3> lengths;   // bone lengths, root to tip
    std::array<float, 3> fistCurl;  // degrees each joint bends in the fist
};

// Palm down, fingers forward: the right thumb lies to the left.
constexpr std::array<FingerLayout, kFingerCount> kFingers{{
    {"Thumb", -0.04f, 0.03f, {0.035f, 0.03f, 0.025f}, {35.0f, 40.0f, 30.0f}},
    {"Index", -0.03f, 0.09f, {0.045f, 0.025f, 0.02f}, {80.0f, 90.0f, 60.0f}},
    {"Middle", -0.01f, 0.09f, {0.05f, 0.03f, 0.02f}, {80.0f, 90.0f, 60.0f}},
    {"Ring", 0.01f, 0.09f, {0.045f, 0.028f, 0.02f}, {80.0f, 90.0f, 60.0f}},
    {"Pinky", 0.03f, 0.085f, {0.035f, 0.022f, 0.018f}, {80.0f, 90.0f, 60.0f}},
}};

std::string JointName(const FingerLayout& f, int joint) {
    return std::string(f.name) + std::to_string(joint + 1);
}

Vector3 JointPosition(const FingerLayout& f, int joint, float mirror) {
    return joint == 0 ? Vector3(f.x * mirror, 0.0f, f.z) : Vector3(0.0f, 0.0f, f.lengths[joint - 1]);
}

std::vector<FingerJoint>& FingerList(HandPoseDefinition& d, int finger) {
    std::array<std::vector<FingerJoint>*, kFingerCount> lists{&d.ThumbJoints, &d.IndexJoints, &d.MiddleJoints,
                                                              &d.RingJoints, &d.PinkyJoints};
    return *lists[finger];
}

TransformList& FingerList(HandPoser& p, int finger) {
    std::array<TransformList*, kFingerCount> lists{&p.ThumbJoints, &p.IndexJoints, &p.MiddleJoints,
                                                   &p.RingJoints, &p.PinkyJoints};
    return *lists[finger];
}

// Curl scales the fist angles: 0 leaves the fingers straight, 1 bends the index joints by 80, 90
// and 60 degrees. Positions are stored with the right hand's x, whichever side a model has.
std::shared_ptr<HandPose> MakePose(const std::string& name, float curl) {
    auto pose = std::make_shared<HandPose>();
    pose->PoseName = name;
    pose->Joints.WristJoint = FingerJoint{"Wrist", Vector3(0.0f), Quat::Identity()};
    for (int f = 0; f < kFingerCount; ++f)
        for (int j = 0; j < 3; ++j)
            FingerList(pose->Joints, f)
                .push_back({JointName(kFingers[f], j), JointPosition(kFingers[f], j, 1.0f),
                            Quat::Euler(kFingers[f].fistCurl[j] * curl, 0.0f, 0.0f)});
    return pose;
}

}  // namespace

std::shared_ptr<HandPose> MakeOpenHandPose() {
    return MakePose("Open", 0.0f);
}

std::shared_ptr<HandPose> MakeClosedHandPose() {
    return MakePose("Closed", 1.0f);
}

void RegisterHandPoses() {
    // Looking up the name first keeps a pose from being registered twice, as each hand built calls
    // this again.
    if (!HandPose::Load("Open")) HandPose::Register(MakeOpenHandPose());
    if (!HandPose::Load("Closed")) HandPose::Register(MakeClosedHandPose());
}

std::shared_ptr<AnimatorController> MakeHandAnimatorController() {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Hand";
    controller->AddFloat("Flex").AddInt("Pose");
    // Only the base layer starts with weight; the thumb and point layers start at 0 and show
    // nothing until raised.
    controller->AddLayer("Base Layer", 1.0f);
    controller->AddState("Idle", 1.0f, true, 0);
    controller->AddLayer("Thumb", 0.0f);
    controller->AddState("Thumb Up", 1.0f, true, 1);
    controller->AddLayer("Point", 0.0f);
    controller->AddState("Point", 1.0f, true, 2);
    return controller;
}

GameObject* BuildHandModel(const std::string& name, Transform* parent, const HandModelOptions& o) {
    RegisterHandPoses();
    const float mirror = o.side == ControllerHand::Left ? -1.0f : 1.0f;
    GameObject* model = GameObject::Create(name, parent);
    GameObject* wrist = GameObject::Create("Wrist", &model->transform());

    auto* poser = o.poser ? model->AddComponent<HandPoser>() : nullptr;
    if (poser) poser->WristJoint = &wrist->transform();
    // Entries stay null when tip colliders are off, and the auto poser then receives those nulls.
    std::array<FingerTipCollider*, kFingerCount> tips{};
    for (int f = 0; f < kFingerCount; ++f) {
        // Each pass of the inner loop makes the new joint a child of the last, so bending one
        // carries the rest of the finger. Afterwards this is the third joint, the parent for the
        // tip.
        Transform* joint = &wrist->transform();
        for (int j = 0; j < 3; ++j) {
            joint = &GameObject::Create(JointName(kFingers[f], j), joint)->transform();
            joint->SetLocalPosition(JointPosition(kFingers[f], j, mirror));
            if (poser) FingerList(*poser, f).push_back(joint);
        }
        if (!o.tipColliders) continue;
        GameObject* tip = GameObject::Create(std::string(kFingers[f].name) + " Tip", joint);
        tip->transform().SetLocalPosition(Vector3(0.0f, 0.0f, kFingers[f].lengths[2]));
        tips[f] = tip->AddComponent<FingerTipCollider>();
    }

    // The blender and the auto poser are skipped without a poser, even when their options are set.
    if (o.blender && poser) {
        auto* blender = model->AddComponent<HandPoseBlender>();
        blender->Pose1 = HandPose::Load("Open");
        blender->Pose2 = HandPose::Load("Closed");
    }
    if (o.autoPoser && poser) {
        auto* auto_ = model->AddComponent<AutoPoser>();
        auto_->OpenHandPose = HandPose::Load("Open");
        auto_->ClosedHandPose = HandPose::Load("Closed");
        auto_->InspectedPose = poser;
        auto_->ThumbCollider = tips[kThumb];
        auto_->IndexFingerCollider = tips[kIndex];
        auto_->MiddleFingerCollider = tips[kMiddle];
        auto_->RingFingerCollider = tips[kRing];
        auto_->PinkyFingerCollider = tips[kPinky];
    }
    if (o.animator) model->AddComponent<Animator>()->runtimeAnimatorController = MakeHandAnimatorController();
    return model;
}

}  // namespace Tarn
