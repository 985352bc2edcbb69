#pragma once

#include <string>

#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// A player rig with hands that grab, standing on a floor, its head at eye height looking along +z and
// both hands low in front of it.
class MagicRigTest : public GrabTest {
protected:
    static inline const Vector3 kHead{0.0f, 1.7f, 0.0f};

    MagicRigTest() {
        Wall("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
        Tarn::PlayerRigOptions options;
        options.grabbers = true;
        options.hands = true;
        options.smoothLocomotion = false;
        options.gravity = false;
        player = Tarn::BuildPlayerRig(options);
        head = InTrackingSpace("CenterEyeAnchor");
        leftAnchor = InTrackingSpace("LeftControllerAnchor");
        rightAnchor = InTrackingSpace("RightControllerAnchor");
        SimulatedXR::SetPose(rig.head, kHead, Quat::Identity());
        HandAt(true, Vector3(0.2f, -0.5f, 0.3f));
        HandAt(false, Vector3(-0.2f, -0.5f, 0.3f));
    }

    // Where a hand is held, relative to the head.
    void HandAt(bool right, const Vector3& fromHead, const Vector3& euler = Vector3(0.0f)) {
        Pose(right, kHead + fromHead, euler);
    }
    void Fist(bool right, float value = 0.9f) {
        Grip(right, value);
        Trigger(right, value);
    }
    // The charge a hand holds: the copy under its anchor.
    GameObject* Held(bool right) const {
        for (Transform* child : (right ? rightAnchor : leftAnchor)->Children())
            if (child->gameObject().name.ends_with("(Clone)")) return &child->gameObject();
        return nullptr;
    }

    GameObject* player = nullptr;
    Transform* head = nullptr;
    Transform* leftAnchor = nullptr;
    Transform* rightAnchor = nullptr;

private:
    Transform* InTrackingSpace(const std::string& name) const {
        return player->transform().Find("CameraRig/TrackingSpace/" + name);
    }
};

}  // namespace tarn::test
