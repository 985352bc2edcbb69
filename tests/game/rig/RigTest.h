#pragma once

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"
#include "game/input/InputBridge.h"
#include "game/rig/SmoothLocomotion.h"
#include "game/rig/TarnPlayerController.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// A world with a floor, an input bridge whose values the test writes itself, and helpers to build the
// player rig on top.
class RigTest : public WorldTest {
protected:
    RigTest();

    // A new world for the next case of a table, with the bridge set up as at the start.
    void FreshWorld();

    // A static box whose top face is at `top`.
    GameObject* Box(const std::string& name, const Vector3& center, const Vector3& size);
    GameObject* Floor(float top = 0.0f, float thickness = 1.0f);
    // A flat triangle-mesh floor at height 0.
    GameObject* MeshFloor();

    // The rig with its head and hands posed by the test, not by tracked devices; the head starts at the
    // standing eye height. After UseSimulatedRig they follow the simulated devices instead.
    GameObject* Rig(Tarn::PlayerRigOptions options = {});
    // From here on the bridge reads a simulated headset and controllers of that family, worn with the
    // head at the standing eye height, and the next rig follows their poses.
    void UseSimulatedRig(DeviceFamily family = DeviceFamily::OculusQuest);
    Tarn::TarnPlayerController& Controller() const {
        return *rig_->GetComponent<Tarn::TarnPlayerController>();
    }
    Tarn::SmoothLocomotion& Locomotion() const { return *rig_->GetComponent<Tarn::SmoothLocomotion>(); }
    CharacterController* Capsule() const { return rig_->GetComponent<CharacterController>(); }
    Rigidbody* Body() const { return rig_->GetComponent<Rigidbody>(); }
    Transform& Head() const { return *Controller().CenterEyeAnchor; }
    Transform& RigRoot() const { return rig_->transform(); }

    // Writes the stick as the bridge would have read it.
    void Stick(const Vector2& value) { bridge->LeftThumbstickAxis = value; }
    void SetHeadset(bool worn) { bridge->HMDActive = worn; }

    // Records the order of the rig's move events while it lives.
    struct MoveEvents {
        MoveEvents();
        ~MoveEvents();
        std::vector<std::string> seen;
        uint64_t before, after;
    };

    Tarn::InputBridge* bridge = nullptr;

private:
    void FreshBridge();

    GameObject* rig_ = nullptr;
    bool tracked_ = false;
};

}  // namespace tarn::test
