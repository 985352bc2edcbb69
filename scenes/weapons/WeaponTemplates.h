#pragma once

#include "engine/core/World.h"
#include "game/weapons/RaycastWeapon.h"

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

}  // namespace weapons
