#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/weapons/RaycastWeapon.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/game/weapons/WeaponTest.h"

namespace tarn::test {

using Tarn::RaycastWeapon;

class GunTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        MakeRig();
        bridge = Tarn::InputBridge::Instance();
        bridge->CheckFixedDeltaTime = false;
        NewGun();
    }
    // A fresh pistol held by the right hand, with the counts cleared; the last one goes.
    void NewGun() {
        if (gun) DestroyImmediate(&gun->gameObject());
        if (grabber) DestroyImmediate(&grabber->gameObject());
        shots = emptyEvents = hitEvents = 0;
        dealt.clear();
        world->BeginBuild(world->ActiveScene());
        gun = weapons::MakePistol(hitFX, projectile, casing);
        gun->GetComponent<Rigidbody>()->useGravity = false;
        gun->FiringRate = 0;
        gun->GetComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
        BuildGun();
        // The right hand, closed on the gun from the start.
        GameObject* handObject = Make("RightHand");
        auto* body = handObject->AddComponent<Rigidbody>();
        body->isKinematic = true;
        grabber = handObject->AddComponent<Tarn::Grabber>();
        grabber->HandSide = Tarn::ControllerHand::Right;
        world->EndBuild();
        SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 1.0f);
        Step();
        grabber->GrabGrabbable(gun->GetComponent<Tarn::Grabbable>());
        gun->onShootEvent.AddListener([this] { ++shots; });
        gun->onPlayedEmptyShotEvent.AddListener([this] { ++emptyEvents; });
        gun->onRaycastHitEvent.AddListener([this](RaycastHit) { ++hitEvents; });
        gun->onDealtDamageEvent.AddListener([this](float d) { dealt.push_back(d); });
        Step();
    }
    // Adds to the gun while it is being built.
    virtual void BuildGun() {}
    // The trigger value the bridge reads from the next frame on.
    void Trigger(float value) { SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, value); }
    // Plays the trigger values one frame each.
    void Pull(const std::vector<float>& values, float frame = kFrame) {
        for (float v : values) {
            Trigger(v);
            world->Step(frame);
        }
    }
    // One-shot sounds alive now, by clip name.
    std::vector<AudioSource*> Sounds(const std::string& clip) const {
        std::vector<AudioSource*> out;
        for (AudioSource* s : FindObjectsOfType<AudioSource>())
            if (s->gameObject().name == "SpatialAudio - Temp" && s->clip && s->clip->name == clip)
                out.push_back(s);
        return out;
    }

    GameObject* hitFX = weapons::MakeHitFXTemplate();
    GameObject* projectile = weapons::MakeProjectileTemplate(hitFX);
    GameObject* casing = weapons::MakeCasingTemplate();
    Tarn::InputBridge* bridge = nullptr;
    RaycastWeapon* gun = nullptr;
    Tarn::Grabber* grabber = nullptr;
    int shots = 0, emptyEvents = 0, hitEvents = 0;
    std::vector<float> dealt;
};

}  // namespace tarn::test
