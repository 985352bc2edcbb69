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

// A pistol named "Pistol" in the scene, with muzzle, eject point, trigger, flash and a body, firing the
// given templates; its ray hits the layers in validLayers.
Tarn::RaycastWeapon* MakePistol(engine::GameObject* hitFX, engine::GameObject* projectile,
                                engine::GameObject* casing,
                                int validLayers = engine::LayerMask::DefaultRaycastLayers);

}  // namespace weapons
