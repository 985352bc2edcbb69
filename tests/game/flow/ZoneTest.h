#pragma once

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/body/VRBodyPart.h"
#include "game/flow/VRFootManager.h"
#include "game/flow/VRPlayerHealth.h"
#include "game/rig/TarnPlayerController.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/game/flow/ArenaTest.h"

namespace tarn::test {

// Beside the arena, a player rig with its body hit zones and foot sensor, standing at the origin, and
// helpers for the volumes that touch them. Nothing moves the rig but the test.
class ZoneTest : public ArenaTest {
public:
    GameObject* BuildRig() {
        Tarn::PlayerRigOptions options;
        options.bodyHitZones = true;
        options.trackDevices = false;
        options.smoothLocomotion = false;
        options.gravity = false;
        rigRoot = Tarn::BuildPlayerRig(options);
        // No headset here: keep the head at eye height over the feet rather than lifted.
        rigRoot->GetComponent<Tarn::TarnPlayerController>()->ElevateCameraIfNoHMDPresent = false;
        feet = GameObject::Find("FootSensor")->GetComponent<VRFootManager>();
        head = GameObject::Find("HeadHitZone")->GetComponent<VRBodyPart>();
        torso = GameObject::Find("TorsoHitZone")->GetComponent<VRBodyPart>();
        return rigRoot;
    }

    VRPlayerHealth* Health(float maxHealth = 100.0f) {
        world->BeginBuild(world->ActiveScene());
        VRPlayerHealth* made = Make("PlayerHealth")->AddComponent<VRPlayerHealth>();
        made->maxHealth = maxHealth;
        world->EndBuild();
        return made;
    }

    // A static trigger box of that tag: a floor hazard, an attack volume, anything that touches a zone.
    GameObject* Volume(const std::string& tag, const Vector3& center, const Vector3& size) {
        GameObject* volume = Make(tag + " volume");
        volume->tag = tag;
        volume->transform().SetPosition(center);
        auto* box = volume->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = true;
        return volume;
    }

    // Moves the whole rig so its feet stand at (x, 0, z).
    void StandAt(float x, float z) {
        const Vector3 p = rigRoot->transform().Position();
        rigRoot->transform().SetPosition(Vector3(x, p.y, z));
    }

    // Enough frames for a physics step to see the new poses.
    void Settle() { Step(3); }

    GameObject* rigRoot = nullptr;
    VRFootManager* feet = nullptr;
    VRBodyPart* head = nullptr;
    VRBodyPart* torso = nullptr;
};

}  // namespace tarn::test
