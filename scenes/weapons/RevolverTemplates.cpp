/*
 * Builds a revolver, its cartridges and an explosive barrel by adding components and child objects
 * in code. MakeRevolver creates the hierarchy from the root down, has MakeChamber fill the
 * cylinder, and only then adds the weapon components that point at the finished parts. Chambers
 * and loose rounds both rely on MakeCartridge, so a preloaded cartridge has the same parts as one
 * from the template. The barrel is independent of the gun and joins its health to its explosion
 * through an event.
 */
#include "scenes/weapons/RevolverTemplates.h"

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Format.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Explosive.h"
#include "game/weapons/MagazineSlide.h"
#include "game/weapons/RaycastWeapon.h"
#include "game/weapons/Revolver.h"
#include "game/weapons/WeaponSpinner.h"

using namespace engine;

namespace weapons {

namespace {
constexpr int kChambers = 6;
constexpr float kChamberRadius = 0.012f;

std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(44100 * seconds), 1, 44100);
}

GameObject* Child(const char* name, Transform& parent, const Vector3& at) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(at);
    return g;
}

// A chamber well on the cylinder, at its place on the circle, facing along the barrel.
Tarn::MagazineSlide* MakeChamber(Transform& cylinder, int index, bool loaded) {
    // The chambers are spread evenly, starting at the top and moving toward +x. Index 0 lands at
    // (0, 0.012), index 1 is turned 60 degrees to about (0.0104, 0.006), and index 3 lies at the
    // bottom. The product is already a float when it is divided, so no fraction is lost.
    const float turn = 2.0f * 3.14159265f * static_cast<float>(index) / kChambers;
    GameObject* chamber =
        Child(Format("Chamber {0}", index).c_str(), cylinder,
              Vector3(kChamberRadius * std::sin(turn), kChamberRadius * std::cos(turn), 0.0f));
    auto* trigger = chamber->AddComponent<SphereCollider>();
    // Six wells on a circle of radius 0.012 are 0.012 apart, so triggers of radius 0.006 just
    // touch. A larger radius would make neighbors overlap, and a cartridge could then be inside
    // two wells at once.
    trigger->radius = 0.006f;
    trigger->isTrigger = true;
    auto* well = chamber->AddComponent<Tarn::MagazineSlide>();
    well->AcceptableMagazineName = "Cartridge";
    well->EjectDirection = Tarn::MagazineEjectDirection::Back;
    well->MagEjectOffset = Vector3(0.0f, 0.0f, -0.03f);
    well->ClipSnapDistance = 0.01f;
    well->CanGrabMagazine = false;  // the revolver opens them with the cylinder
    if (loaded) {
        // The name has to match the well's AcceptableMagazineName. The cartridge is created
        // without a parent and set at the chamber's world position, which is why the chamber must
        // already be in place.
        GameObject* cartridge = GameObject::Create("Cartridge");
        cartridge->transform().SetPosition(chamber->transform().Position());
        MakeCartridge(*cartridge);
        // MakeCartridge has to run before this, because it adds the Grabbable being looked up.
        well->HeldMagazine = cartridge->GetComponent<Tarn::Grabbable>();
    }
    return well;
}
}  // namespace

void MakeCartridge(GameObject& cartridge) {
    cartridge.AddComponent<Rigidbody>()->mass = 0.01f;
    // At 9 mm across, the boxes of cartridges in neighboring chambers stay clear of each other.
    cartridge.AddComponent<BoxCollider>()->size = Vector3(0.009f, 0.009f, 0.03f);
    cartridge.AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::Kinematic;
    Child("Round", cartridge.transform(), Vector3(0.0f))->AddComponent<Tarn::Bullet>();
}

GameObject* MakeCartridgeTemplate() {
    // There is no lookup first, so each call asks Resources to create the template again.
    GameObject* cartridge = Resources::CreateTemplate("Cartridge");
    MakeCartridge(*cartridge);
    return cartridge;
}

Tarn::Revolver* MakeRevolver(bool loaded, int validLayers) {
    GameObject* gun = GameObject::Create("Revolver");
    gun->AddComponent<Rigidbody>()->mass = 1.2f;
    auto* frame = gun->AddComponent<BoxCollider>();
    frame->center = Vector3(0.0f, 0.0f, 0.02f);
    frame->size = Vector3(0.04f, 0.05f, 0.2f);
    gun->AddComponent<Tarn::Grabbable>();
    Transform& root = gun->transform();

    GameObject* graphics = Child("Graphics", root, Vector3(0.0f));
    GameObject* arm = Child("CylinderArm", graphics->transform(), Vector3(0.0f, 0.0f, 0.0f));
    GameObject* cylinder = Child("Cylinder", arm->transform(), Vector3(0.0f, 0.0f, 0.0f));
    // The wells hang under the cylinder, so they follow both its own turning and the swing of the
    // arm above it.
    for (int i = 0; i < kChambers; ++i) MakeChamber(cylinder->transform(), i, loaded);
    GameObject* hammer = Child("Hammer", graphics->transform(), Vector3(0.0f, 0.03f, -0.05f));
    // The muzzle hangs on the root and not under Graphics, so turning the graphics leaves the
    // point and direction of the shot alone.
    GameObject* muzzle = Child("Muzzle", root, Vector3(0.0f, 0.01f, 0.13f));
    GameObject* secondHand = Child("SecondHand", root, Vector3(0.0f, -0.03f, 0.03f));
    auto* secondTrigger = secondHand->AddComponent<SphereCollider>();
    secondTrigger->radius = 0.04f;
    secondTrigger->isTrigger = true;

    auto* weapon = gun->AddComponent<Tarn::RaycastWeapon>();
    weapon->ReloadMethod = Tarn::ReloadType::ManualClip;
    // Button 2 swings the cylinder; as the gun's eject it would empty the first chamber too.
    weapon->EjectInput.clear();
    weapon->Damage = 100;
    weapon->MuzzlePointTransform = &muzzle->transform();
    weapon->ValidLayers = validLayers;
    weapon->GunShotSound = Clip("RevolverShot", 0.5f);
    weapon->EmptySound = Clip("RevolverEmpty", 0.1f);

    auto* spinner = gun->AddComponent<Tarn::WeaponSpinner>();
    spinner->GraphicsTransform = &graphics->transform();

    auto* revolver = gun->AddComponent<Tarn::Revolver>();
    revolver->CylinderArm = &arm->transform();
    revolver->CylinderTransform = &cylinder->transform();
    revolver->HammerTransform = &hammer->transform();
    // This is the collider itself, not its object, so the sphere must have been added before this
    // line.
    revolver->SecondHandTrigger = secondTrigger;
    revolver->FlickCloseMagnitude = -5.0f;
    revolver->CylinderOpenSound = Clip("CylinderOpen", 0.3f);
    revolver->CylinderCloseSound = Clip("CylinderClose", 0.3f);
    return revolver;
}

void MakeExplosiveBarrel(GameObject& barrel) {
    barrel.AddComponent<Rigidbody>()->mass = 20.0f;
    auto* shape = barrel.AddComponent<CapsuleCollider>();
    shape->radius = 0.3f;
    shape->height = 0.9f;
    auto* health = barrel.AddComponent<Tarn::Damageable>();
    health->Health = 100;
    health->DestroyDelay = 0.5f;
    auto* explosive = barrel.AddComponent<Tarn::Explosive>();
    explosive->ExplosionDamage = 150;
    explosive->ExplosionRadius = 5;
    // The event needs both components to exist, so it is connected last. Listener and source sit
    // on the same object, and nothing else here has to start the explosion.
    health->onDestroyed.AddPersistentListener(explosive, &Tarn::Explosive::DoExplosion);
}

GameObject* MakeExplosiveBarrelTemplate() {
    GameObject* barrel = Resources::CreateTemplate("ExplosiveBarrel");
    MakeExplosiveBarrel(*barrel);
    return barrel;
}

}  // namespace weapons
