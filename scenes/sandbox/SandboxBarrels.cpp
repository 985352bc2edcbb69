/*
 * Lays out a shooting lane along z and logs each barrel as it is destroyed. The builder puts a
 * kinematic revolver and a hand at one spot; on start the hand's SandboxGunHand passes the gun to
 * its Grabber. Each barrel carries its own SandboxBarrelLogger, which subscribes to the Damageable
 * beside it and is then driven by that event alone, with no polling.
 */
#include "scenes/sandbox/SandboxBarrels.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/weapons/RaycastWeapon.h"
#include "game/weapons/Revolver.h"
#include "scenes/sandbox/SandboxRange.h"
#include "scenes/weapons/RevolverTemplates.h"

using namespace engine;

TARN_REGISTER_COMPONENT(SandboxBarrelLogger);

void SandboxBarrelLogger::Start() {
    // Without a Damageable on the same object nothing is subscribed and the logger stays silent.
    if (auto* health = GetComponent<Tarn::Damageable>())
        health->onDestroyed.AddListener(this, &SandboxBarrelLogger::OnDestroyed);
}

void SandboxBarrelLogger::OnDestroyed() {
    Debug::Log(Format("[SANDBOX] {0} went off at {1:F2} s.", gameObject().name, Time::TimeSinceLevelLoad()),
               this);
}

namespace {
// Far enough to the left that no blast reaches the player's start or the other stands.
constexpr float kYardX = -7.0f;
}  // namespace

void BuildSandboxBarrels() {
    GameObject* yard = GameObject::Create("Barrel Yard");
    yard->transform().SetPosition(Vector3(kYardX, 0.0f, 2.0f));
    // A unit box scaled to 16 about z = 2 reaches from z = -6 to z = 10, which takes in the gun at
    // -5 and the last barrel at 7.
    yard->transform().SetLocalScale(Vector3(2.0f, 0.1f, 16.0f));
    yard->isStatic = true;
    yard->AddComponent<BoxCollider>();

    Tarn::Revolver* revolver = weapons::MakeRevolver();
    revolver->transform().SetPosition(Vector3(kYardX, 0.5f, -5.0f));
    revolver->GetComponent<Rigidbody>()->isKinematic = true;
    auto* grabbable = revolver->GetComponent<Tarn::Grabbable>();
    grabbable->GrabPhysics = Tarn::GrabPhysicsMode::None;
    grabbable->Grabtype = Tarn::HoldType::Toggle;

    GameObject* hand = GameObject::Create("Revolver Hand");
    hand->transform().SetPosition(revolver->transform().Position());
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    hand->AddComponent<Tarn::Grabber>()->HandSide = Tarn::ControllerHand::Left;
    // SandboxGunHand reads Gun once, in its Start, so a later assignment would leave the hand
    // empty.
    hand->AddComponent<SandboxGunHand>()->Gun = revolver->GetComponent<Tarn::RaycastWeapon>();

    for (int i = 0; i < 3; ++i) {
        GameObject* barrel = GameObject::Create(Format("Barrel {0}", i + 1));
        // i = 0, 1, 2 gives z = 1, 4 and 7, so the first barrel stands 6 m from the gun.
        barrel->transform().SetPosition(Vector3(kYardX, 0.5f, 1.0f + 3.0f * static_cast<float>(i)));
        weapons::MakeExplosiveBarrel(*barrel);
        barrel->AddComponent<SandboxBarrelLogger>();
    }
}
