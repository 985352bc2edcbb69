#include "scenes/weapons/WeaponTemplates.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Decal.h"
#include "engine/render/Material.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/BulletHole.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/WeaponSlide.h"

using namespace engine;

namespace weapons {

namespace {
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(44100 * seconds), 1, 44100);
}
}  // namespace

GameObject* MakeHitFXTemplate(float destroyTime) {
    GameObject* fx = Resources::CreateTemplate("HitFX");
    auto* audio = fx->AddComponent<AudioSource>();
    audio->clip = Clip("BulletImpact", 0.3f);
    audio->spatialBlend = 1.0f;
    GameObject* decal =
        Decal::Create("Decal", std::make_shared<Material>("BulletHole"), {0.05f, 0.05f}, &fx->transform());
    decal->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    auto* hole = fx->AddComponent<Tarn::BulletHole>();
    hole->BulletHoleDecal = &decal->transform();
    hole->DestroyTime = destroyTime;
    return fx;
}

GameObject* MakeProjectileTemplate(GameObject* hitFX) {
    GameObject* bullet = Resources::CreateTemplate("PistolBullet");
    bullet->tag = "Projectile";
    auto* body = bullet->AddComponent<Rigidbody>();
    body->mass = 0.01f;
    body->useGravity = false;
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
    bullet->AddComponent<SphereCollider>()->radius = 0.01f;
    auto* projectile = bullet->AddComponent<Tarn::Projectile>();
    projectile->HitFXPrefab = hitFX;
    projectile->ValidLayers = LayerMask::DefaultRaycastLayers;
    return bullet;
}

GameObject* MakeCasingTemplate() {
    GameObject* casing = Resources::CreateTemplate("BulletCasing");
    casing->AddComponent<Rigidbody>()->mass = 0.01f;
    casing->AddComponent<BoxCollider>()->size = Vector3(0.01f, 0.01f, 0.02f);
    return casing;
}

GameObject* MakePistolObject() {
    GameObject* pistol = GameObject::Create("Pistol");
    pistol->AddComponent<Rigidbody>()->mass = 1.0f;
    pistol->AddComponent<BoxCollider>()->size = Vector3(0.04f, 0.12f, 0.2f);
    pistol->AddComponent<Tarn::Grabbable>();

    auto child = [&](const char* name, const Vector3& at) {
        GameObject* g = GameObject::Create(name, &pistol->transform());
        g->transform().SetLocalPosition(at);
        return g;
    };
    GameObject* muzzle = child("Muzzle", {0.0f, 0.03f, 0.12f});
    child("EjectPoint", {0.02f, 0.04f, 0.02f});
    child("Trigger", {0.0f, -0.01f, 0.02f});
    GameObject* flash = child("MuzzleFlash", {0.0f, 0.0f, 0.02f});
    flash->transform().SetParent(&muzzle->transform(), /*worldPositionStays=*/false);
    child("Slide", {0.0f, 0.04f, 0.0f})->AddComponent<Tarn::WeaponSlide>();
    return pistol;
}

void WirePistol(Tarn::RaycastWeapon& weapon, GameObject* hitFX, GameObject* projectile, GameObject* casing,
                int validLayers) {
    Tarn::RaycastWeapon* gun = &weapon;
    const Transform& pistol = gun->transform();
    gun->MuzzlePointTransform = pistol.Find("Muzzle");
    gun->EjectPointTransform = pistol.Find("EjectPoint");
    gun->TriggerTransform = pistol.Find("Trigger");
    gun->MuzzleFlashObject = &pistol.Find("Muzzle/MuzzleFlash")->gameObject();
    gun->HitFXPrefab = hitFX;
    gun->ProjectilePrefab = projectile;
    gun->BulletCasingPrefab = casing;
    gun->ValidLayers = validLayers;
    gun->GunShotSound = Clip("PistolShot", 0.4f);
    gun->EmptySound = Clip("PistolEmpty", 0.1f);
}

}  // namespace weapons
