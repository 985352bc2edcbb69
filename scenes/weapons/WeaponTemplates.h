#pragma once

#include "engine/core/World.h"
#include "game/weapons/RaycastWeapon.h"

namespace Tarn {
class MagazineSlide;
}

namespace weapons {

// The hit effect "HitFX": a bullet hole with its impact sound and a child "Decal" facing back along
// the effect's forward axis, so it lies on the surface the effect's forward axis points out of.
engine::GameObject* MakeHitFXTemplate(float destroyTime = 10.0f);
// The slowed-time pistol round "PistolBullet", tagged "Projectile"; it leaves the given hit effect.
engine::GameObject* MakeProjectileTemplate(engine::GameObject* hitFX);
// The spent pistol case "BulletCasing".
engine::GameObject* MakeCasingTemplate();

// The body of a pistol named "Pistol" in the scene, with muzzle, eject point, trigger, flash and slide.
engine::GameObject* MakePistolObject();
// Points the gun on that body at its parts and at the given templates; its ray hits validLayers.
void WirePistol(Tarn::RaycastWeapon& gun, engine::GameObject* hitFX, engine::GameObject* projectile,
                engine::GameObject* casing, int validLayers);

// A whole pistol whose weapon component is a Gun.
template <class Gun = Tarn::RaycastWeapon>
Gun* MakePistol(engine::GameObject* hitFX, engine::GameObject* projectile, engine::GameObject* casing,
                int validLayers = engine::LayerMask::DefaultRaycastLayers) {
    Gun* gun = MakePistolObject()->AddComponent<Gun>();
    WirePistol(*gun, hitFX, projectile, casing, validLayers);
    return gun;
}

// A magazine named as the caller's object: a body, a Grabbable, ten round graphics under "Rounds" of
// which the first `rounds` show, and a "BulletInsert" trigger that loads loose "Bullet"s.
void MakeClip(engine::GameObject& clip, int rounds);
// The template "Clip" of a full magazine, and "Bullet", a loose round for the inserts.
engine::GameObject* MakeClipTemplate(int rounds = 10);
engine::GameObject* MakeBulletTemplate();
// Turns the gun into a magazine pistol that must be racked: a "MagazineWell" trigger with its grab
// area, and a "MagazineEjector" below it. Returns the well.
Tarn::MagazineSlide* AddMagazineWell(Tarn::RaycastWeapon& gun);
// A pistol with a full "Clip" set in its well and a round chambered, ready to fire once the magazine
// has locked in (1 s into the scene). Build it inside a scene build.
Tarn::RaycastWeapon* MakeLoadedPistol(engine::GameObject* hitFX, engine::GameObject* projectile,
                                      engine::GameObject* casing,
                                      int validLayers = engine::LayerMask::DefaultRaycastLayers);

}  // namespace weapons
