#pragma once

#include "engine/anim/Animator.h"
#include "engine/anim/TwoBoneIKConstraint.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "game/body/CharacterIK.h"
#include "game/body/VRKickManager.h"
#include "scenes/body/BodyAvatarBuilder.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// The main body at the origin, its mirror 3 m ahead, the foot trackers and the kick manager, with a
// simulated rig for the sticks and buttons and simulated body tracking for the feet.
class BodyRigTest : public WorldTest {
protected:
    void BuildBody(const std::function<void(VRKickManager&)>& setup = {}) {
        MakeRig();
        world->BeginBuild(world->ActiveScene());
        Tarn::BodyAvatarOptions mirror;
        mirror.name = "MirrorBody";
        mirror.position = Vector3(0.0f, 0.0f, 3.0f);
        body = Tarn::BuildBodyRig({}, mirror);
        if (setup) setup(*body.kicks);
        world->EndBuild();
    }

    // Trackers exactly on the feet, so the calibration's offsets are nothing.
    void TrackersOnFeet() {
        SimulatedXR::SetBodyTracking(true);
        SimulatedXR::SetFootPose(FootSide::Left, body.main.left.foot->Position(), Quat::Identity());
        SimulatedXR::SetFootPose(FootSide::Right, body.main.right.foot->Position(), Quat::Identity());
    }

    // Built, tracked and calibrated with nothing in between trackers and feet.
    void CalibratedBody() {
        BuildBody();
        TrackersOnFeet();
        StepSeconds(1.05f);
        ASSERT_EQ(log.Count("[KICK MANAGER] Calibration Complete."), 1);
    }

public:
    void LeftStick(const Vector2& v) { SimulatedXR::SetFeature(rig.left, CommonUsages::primary2DAxis, v); }
    void RightStick(const Vector2& v) { SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxis, v); }

protected:
    float LegWeight() const { return body.main.left.constraint->weight; }
    bool AllLegWeights(float w) const {
        for (const Tarn::BodyAvatar* a : {&body.main, &body.mirror})
            for (const Tarn::BodyAvatarLeg* l : {&a->left, &a->right})
                if (l->constraint->weight != w) return false;
        return true;
    }

    Tarn::BodyRig body;
};

}  // namespace tarn::test
