/*
 * Puts a pistol and a target on one line along z and logs the target's health after hits. On start
 * SandboxGunHand makes the Grabber on its own object take the gun, and the barrel yard reuses that
 * component for its revolver. SandboxTargetLogger subscribes to the Damageable beside it and
 * writes only when that raises its damage event.
 */
#include "scenes/sandbox/SandboxRange.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "scenes/weapons/WeaponTemplates.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxGunHand);
TARN_REGISTER_COMPONENT(SandboxTargetLogger);

void SandboxGunHand::Start() {
    // Needs a Grabber on the same object; with no Gun set the hand simply stays empty.
    if (Gun) GetComponent<Tarn::Grabber>()->GrabGrabbable(Gun->GetComponent<Tarn::Grabbable>());
}

void SandboxTargetLogger::Start() {
    if (auto* health = GetComponent<Tarn::Damageable>())
        health->onDamaged.AddListener(this, &SandboxTargetLogger::OnDamaged);
}

void SandboxTargetLogger::OnDamaged(float /*damage*/) {
    // The event carries a damage amount, not what is left, so the remaining health is read from
    // the component.
    Debug::Log(Format("[SANDBOX] Target health {0} after a hit.", GetComponent<Tarn::Damageable>()->Health),
               this);
}

void BuildSandboxRange() {
    // One hit effect template serves both the pistol and its projectile.
    GameObject* hitFX = weapons::MakeHitFXTemplate();
    Tarn::RaycastWeapon* gun =
        weapons::MakePistol(hitFX, weapons::MakeProjectileTemplate(hitFX), weapons::MakeCasingTemplate());
    gun->transform().SetPosition(Vector3(3.0f, 1.2f, -1.0f));
    // Resting on its stand: the shots must not knock it down, and the hand holds it where it is until
    // the grip is pressed.
    gun->GetComponent<Rigidbody>()->isKinematic = true;
    auto* grabbable = gun->GetComponent<Tarn::Grabbable>();
    grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
    grabbable->Grabtype = Tarn::HoldType::Toggle;

    GameObject* hand = GameObject::Create("Range Hand");
    // Placed exactly at the gun, so there is no gap to close when the hand takes it.
    hand->transform().SetPosition(gun->transform().Position());
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    hand->AddComponent<Tarn::Grabber>()->HandSide = Tarn::ControllerHand::Right;
    hand->AddComponent<SandboxGunHand>()->Gun = gun;

    GameObject* target = GameObject::Create("Range Target");
    // Same x and height as the gun, 3 m further along z, so a level shot meets the middle of the
    // half-metre cube.
    target->transform().SetPosition(Vector3(3.0f, 1.2f, 2.0f));
    target->transform().SetLocalScale(Vector3(0.5f));
    target->AddComponent<BoxCollider>();
    auto* health = target->AddComponent<Tarn::Damageable>();
    // The object has to outlast its own death for the respawn set below to bring it back.
    health->DestroyOnDeath = false;
    health->Respawn = true;
    health->RespawnTime = 3;
    target->AddComponent<SandboxTargetLogger>();
}
