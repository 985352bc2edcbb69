/*
 * Samples the right hand's grip, pointing and index bend from a coroutine and logs them. The
 * builder finds the hand by its fixed path in the rig and hands its controller to the logger,
 * whose Start begins the reports only if that reference is set.
 */
#include "scenes/sandbox/SandboxHandLogger.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "game/hands/HandController.h"
#include "game/hands/poses/HandPoser.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxHandLogger);

void SandboxHandLogger::Start() {
    if (Hand) StartCoroutine(Report());
}

Routine SandboxHandLogger::Report() {
    while (Hand) {
        co_await WaitForSeconds(ReportInterval);
        Log();
    }
}

void SandboxHandLogger::Log() const {
    const Tarn::HandController& hand = *Hand;
    float bend = 0.0f;
    // The bend is the angle between the first index joint's local rotation and identity. It stays
    // 0 when there is no poser or joint, so 0 does not prove a straight finger.
    if (hand.handPoser && !hand.handPoser->IndexJoints.empty() && hand.handPoser->IndexJoints[0])
        bend = Quat::Angle(Quat::Identity(), hand.handPoser->IndexJoints[0]->LocalRotation());
    Debug::Log(Format("[SANDBOX] {0:F1} s: right hand grip {1:F2}, point {2:F2}, index bent {3:F0} degrees.",
                      Time::GameTime(), hand.GripAmount, hand.PointAmount, bend),
               this);
}

void BuildSandboxHandLogger(GameObject& player) {
    Transform* right = player.transform().Find("CameraRig/TrackingSpace/RightControllerAnchor/RightHand");
    if (!right) return;
    auto* logger = GameObject::Create("Hand Logger")->AddComponent<SandboxHandLogger>();
    logger->Hand = right->gameObject().GetComponent<Tarn::HandController>();
}
