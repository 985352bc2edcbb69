#pragma once

#include <cmath>
#include <functional>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/VRHandInteraction.h"
#include "game/flow/VRGameManager.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabbablesInTrigger.h"
#include "game/grab/Grabber.h"
#include "game/input/TrackedDevice.h"
#include "tests/game/combat/CombatTest.h"

namespace tarn::test {

// Hands that strike, a game manager and the enemy targets they hit, one physics step per frame.
class StrikeTest : public CombatTest {
public:
    static constexpr int kIgnoreRaycast = 2;

    // `frame` is the length of the frames the test steps and of the physics step.
    explicit StrikeTest(float frame = kFrame) {
        Tarn::InputBridge::Instance()->CheckFixedDeltaTime = false;
        Time::SetFixedDeltaTime(frame);
        world->BeginBuild(world->ActiveScene());
        Make("GameManager")->AddComponent<VRGameManager>();
        world->EndBuild();
        world->StepFrames(1, frame);
    }

    struct HandSetup {
        bool right = true;
    };

    // A hand as the sandbox builds one: a tracked anchor and under it the trigger sphere on
    // "Ignore Raycast", a kinematic body that reports the swing's speed, the grabber of that side and
    // the punch.
    VRHandInteraction* Hand(const HandSetup& setup) {
        world->BeginBuild(world->ActiveScene());
        GameObject* space = GameObject::Find("TrackingSpace");
        if (!space) space = Make("TrackingSpace");
        GameObject* anchor = Make(setup.right ? "RightAnchor" : "LeftAnchor", &space->transform());
        anchor->AddComponent<Tarn::TrackedDevice>()->Device =
            setup.right ? Tarn::TrackedDeviceKind::RightController : Tarn::TrackedDeviceKind::LeftController;
        GameObject* hand = Make(setup.right ? "RightHand" : "LeftHand", &anchor->transform());
        hand->layer = kIgnoreRaycast;
        auto* body = hand->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        auto* sphere = hand->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.05f;
        hand->AddComponent<Tarn::GrabbablesInTrigger>();
        auto* grabber = hand->AddComponent<Tarn::Grabber>();
        grabber->HandSide = setup.right ? Tarn::ControllerHand::Right : Tarn::ControllerHand::Left;
        hand->AddComponent<VRHandInteraction>()->handGrabber = grabber;
        world->EndBuild();
        return hand->GetComponent<VRHandInteraction>();
    }

    void Shape(bool right, float grip, float trigger) {
        SimulatedXR::SetFeature(right ? rig.right : rig.left, CommonUsages::grip, grip);
        SimulatedXR::SetFeature(right ? rig.right : rig.left, CommonUsages::trigger, trigger);
    }
    void Pose(bool right, const Vector3& at) {
        SimulatedXR::SetPose(right ? rig.right : rig.left, at, Quat::Identity());
    }

    // Moves the controller from `from` along +z at `speed` for `distance` metres, frame by frame.
    void Swing(bool right, const Vector3& from, float speed, float distance) {
        Pose(right, from);
        Step(2);
        const int frames = static_cast<int>(std::ceil(distance / (speed * kFrame)));
        for (int i = 1; i <= frames; ++i) {
            Pose(right, from + Vector3(0.0f, 0.0f, speed * kFrame * static_cast<float>(i)));
            Step();
        }
    }

    // An enemy with a gravity-free body, so that hands without one still meet it.
    VREnemyAI* BodyEnemy(const Vector3& center, bool kinematic) {
        world->BeginBuild(world->ActiveScene());
        GameObject* body = Make("Enemy");
        body->tag = "Enemy";
        body->transform().SetPosition(center);
        body->AddComponent<BoxCollider>();
        auto* rigid = body->AddComponent<Rigidbody>();
        rigid->isKinematic = kinematic;
        rigid->useGravity = false;
        auto* ai = body->AddComponent<VREnemyAI>();
        ai->health = 1000.0f;
        ai->attacksAlways = true;  // out of its portal, so it takes hits
        world->EndBuild();
        return ai;
    }

    static int Score() { return VRGameManager::Instance()->currentScore(); }
};

}  // namespace tarn::test
