/*
 * Makes the pistol and everything it uses: hit effect, slowed-time projectile, casing, magazine
 * and loose round. A pistol comes together in stages: MakePistolObject creates the named parts,
 * the weapon component is added, WirePistol finds those parts by name, and AddMagazineWell may
 * then turn it into a magazine gun. MakeLoadedPistol runs all the stages and puts a clip in the
 * well. The child names are the link between the stages, so renaming a part means changing its
 * lookup too.
 */
#include "scenes/weapons/WeaponTemplates.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Decal.h"
#include "engine/render/Material.h"
#include "game/grab/Grabbable.h"
#include "game/grab/GrabberArea.h"
#include "game/weapons/BulletHole.h"
#include "game/weapons/BulletInsert.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/MagazineEjector.h"
#include "game/weapons/MagazineSlide.h"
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
    // Half a turn about y makes the decal face back along the effect's z axis, and it keeps that
    // relation however the effect is later turned.
    decal->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
    auto* hole = fx->AddComponent<Tarn::BulletHole>();
    hole->BulletHoleDecal = &decal->transform();
    hole->DestroyTime = destroyTime;
    return fx;
}

// The hit effect is stored just as it is given, without a check, so it should be made before the
// projectile.
GameObject* MakeProjectileTemplate(GameObject* hitFX) {
    GameObject* bullet = Resources::CreateTemplate("PistolBullet");
    bullet->tag = "Projectile";
    auto* body = bullet->AddComponent<Rigidbody>();
    body->mass = 0.01f;
    body->useGravity = false;
    // A body 2 cm across can cross a thin collider between two physics steps when it moves fast;
    // continuous detection sweeps its path so that such hits still register.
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

namespace {
// The slide moves itself in the hand (the None mode), so it carries no body of its own.
void MakeSlide(GameObject& slide) {
    auto* collider = slide.AddComponent<BoxCollider>();
    collider->size = Vector3(0.03f, 0.03f, 0.15f);
    // As a trigger, the slide's box can overlap the pistol's frame without the two pushing each
    // other apart.
    collider->isTrigger = true;
    slide.AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::None;
    auto* audio = slide.AddComponent<AudioSource>();
    audio->clip = Clip("SlideRack", 0.35f);
    audio->playOnAwake = false;
    auto* gunSlide = slide.AddComponent<Tarn::WeaponSlide>();
    gunSlide->LockedBackSound = Clip("SlideLocked", 0.1f);
    gunSlide->SlideReleaseSound = Clip("SlideRelease", 0.1f);
}

// The position is local to the parent, so the box moves with whatever it is attached to.
GameObject* TriggerBox(const char* name, Transform& parent, const Vector3& at, const Vector3& size) {
    GameObject* g = GameObject::Create(name, &parent);
    g->transform().SetLocalPosition(at);
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return g;
}
}  // namespace

GameObject* MakePistolObject() {
    GameObject* pistol = GameObject::Create("Pistol");
    pistol->AddComponent<Rigidbody>()->mass = 1.0f;
    // The frame and barrel; the grip below stays open for a magazine.
    auto* frame = pistol->AddComponent<BoxCollider>();
    // The box spans y 0 to 0.06 and z -0.1 to 0.1. The muzzle at z 0.12 is therefore 2 cm clear of
    // its front, and the magazine well lies wholly below it.
    frame->center = Vector3(0.0f, 0.03f, 0.0f);
    frame->size = Vector3(0.04f, 0.06f, 0.2f);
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
    // Keeping the local position puts the flash 2 cm ahead of the muzzle, at z 0.14 on the pistol.
    // Keeping the world position would leave it at z 0.02, inside the frame. The move also gives
    // it the path "Muzzle/MuzzleFlash" that WirePistol looks up.
    flash->transform().SetParent(&muzzle->transform(), /*worldPositionStays=*/false);
    MakeSlide(*child("Slide", {0.0f, 0.04f, 0.0f}));
    return pistol;
}

// The gun must sit on an object that already has the parts from MakePistolObject, since they are
// found by name among its children.
void WirePistol(Tarn::RaycastWeapon& weapon, GameObject* hitFX, GameObject* projectile, GameObject* casing,
                int validLayers) {
    Tarn::RaycastWeapon* gun = &weapon;
    const Transform& pistol = gun->transform();
    gun->MuzzlePointTransform = pistol.Find("Muzzle");
    gun->EjectPointTransform = pistol.Find("EjectPoint");
    gun->TriggerTransform = pistol.Find("Trigger");
    // This result is dereferenced at once, so the flash has to be under the muzzle by now.
    gun->MuzzleFlashObject = &pistol.Find("Muzzle/MuzzleFlash")->gameObject();
    gun->HitFXPrefab = hitFX;
    gun->ProjectilePrefab = projectile;
    gun->BulletCasingPrefab = casing;
    gun->ValidLayers = validLayers;
    gun->GunShotSound = Clip("PistolShot", 0.4f);
    gun->EmptySound = Clip("PistolEmpty", 0.1f);
}

void MakeClip(GameObject& clip, int rounds) {
    auto* body = clip.AddComponent<Rigidbody>();
    body->mass = 0.2f;
    clip.AddComponent<BoxCollider>()->size = Vector3(0.025f, 0.08f, 0.03f);
    clip.AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::Kinematic;
    GameObject* graphics = GameObject::Create("Rounds", &clip.transform());
    // Ten graphics are made whatever the count is, leaving room for the magazine to show more
    // rounds later. They run downward from y 0.04 to -0.032, so the first is the top round.
    for (int i = 0; i < 10; ++i) {
        GameObject* round = GameObject::Create("Round", &graphics->transform());
        round->transform().SetLocalPosition(Vector3(0.0f, 0.04f - 0.008f * static_cast<float>(i), 0.0f));
    }
    auto* magazine = clip.AddComponent<Tarn::Magazine>();
    magazine->CurrentBulletCount = rounds;
    magazine->BulletGraphicsParent = &graphics->transform();
    // The 3 cm cube spans y 0.035 to 0.065 while the clip's box ends at 0.04, so most of it stands
    // above the clip where a loose round can reach it.
    GameObject* insert = TriggerBox("BulletInsert", clip.transform(), {0.0f, 0.05f, 0.0f}, Vector3(0.03f));
    auto* loader = insert->AddComponent<Tarn::BulletInsert>();
    loader->magazine = magazine;
    loader->InsertSound = Clip("BulletInsert", 0.1f);
}

GameObject* MakeClipTemplate(int rounds) {
    GameObject* clip = Resources::CreateTemplate("Clip");
    MakeClip(*clip, rounds);
    return clip;
}

GameObject* MakeBulletTemplate() {
    GameObject* bullet = Resources::CreateTemplate("Bullet");
    bullet->AddComponent<Rigidbody>()->mass = 0.01f;
    bullet->AddComponent<BoxCollider>()->size = Vector3(0.01f, 0.01f, 0.03f);
    bullet->AddComponent<Tarn::Grabbable>()->GrabPhysics = Tarn::GrabPhysicsMode::Kinematic;
    return bullet;
}

// Call this once the gun has its Grabbable, because the well takes that component as its attached
// weapon.
Tarn::MagazineSlide* AddMagazineWell(Tarn::RaycastWeapon& gun) {
    Transform& pistol = gun.transform();
    gun.ReloadMethod = Tarn::ReloadType::Magazine;
    gun.MustChamberRounds = true;
    GameObject* wellObject =
        TriggerBox("MagazineWell", pistol, {0.0f, -0.05f, -0.03f}, {0.03f, 0.08f, 0.04f});
    auto* well = wellObject->AddComponent<Tarn::MagazineSlide>();
    well->AttachedWeapon = gun.GetComponent<Tarn::Grabbable>();
    well->ClipAttachSound = Clip("ClipAttach", 0.2f);
    well->ClipDetachSound = Clip("ClipDetach", 0.2f);
    // The position is relative to the well, so on the pistol this area is centered at y -0.11 and
    // spans -0.16 to -0.06, reaching below the well's lower end at -0.09.
    TriggerBox("GrabArea", wellObject->transform(), {0.0f, -0.06f, 0.0f}, Vector3(0.1f))
        ->AddComponent<Tarn::GrabberArea>();
    // This box spans y -0.14 to -0.12, leaving a 3 cm gap under the well. It hangs on the pistol
    // itself, so its position is not relative to the well.
    GameObject* ejectorObject =
        TriggerBox("MagazineEjector", pistol, {0.0f, -0.13f, -0.03f}, {0.03f, 0.02f, 0.04f});
    auto* ejector = ejectorObject->AddComponent<Tarn::MagazineEjector>();
    ejector->ParentWeapon = &gun;
    ejector->magazineSlide = well;
    return well;
}

Tarn::RaycastWeapon* MakeLoadedPistol(GameObject* hitFX, GameObject* projectile, GameObject* casing,
                                      int validLayers) {
    Tarn::RaycastWeapon* gun = MakePistol(hitFX, projectile, casing, validLayers);
    Tarn::MagazineSlide* well = AddMagazineWell(*gun);
    GameObject* clip = GameObject::Create("Clip");
    // The clip has no parent, so it is placed by world position, and the well must be attached to
    // the pistol first.
    clip->transform().SetPosition(well->transform().Position());
    MakeClip(*clip, 10);
    // MakeClip adds the Grabbable read here, so the clip is handed to the well only after it is
    // built.
    well->HeldMagazine = clip->GetComponent<Tarn::Grabbable>();
    // Ready to fire: the scene racked it.
    gun->BulletInChamber = true;
    return gun;
}

}  // namespace weapons
