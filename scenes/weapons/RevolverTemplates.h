#pragma once

#include "engine/core/World.h"

namespace Tarn {
class Explosive;
class Revolver;
}  // namespace Tarn

namespace weapons {

// A live "Cartridge": a small body with its Grabbable, and the round's Bullet marker on the child
// "Round", so that a fired cartridge stays in its chamber as a spent case.
void MakeCartridge(engine::GameObject& cartridge);
engine::GameObject* MakeCartridgeTemplate();

// A six-shot revolver named "Revolver" in the scene being built: the cylinder arm swings out about its
// z, the "Cylinder" under it carries six chamber wells that take cartridges by name, each loaded when
// `loaded`; a hammer, a muzzle, a second-hand trigger and a spinner of its graphics. The flick that
// closes the cylinder is a fast turn of the wrist the negative way about z.
Tarn::Revolver* MakeRevolver(bool loaded = true, int validLayers = engine::LayerMask::DefaultRaycastLayers);

// Makes the object an explosive barrel: a body and a collider, a Damageable whose death sets off the
// Explosive beside it (damage 150 in 5 m), and which goes half a second after its death so that
// both routines of the explosion run.
void MakeExplosiveBarrel(engine::GameObject& barrel);
engine::GameObject* MakeExplosiveBarrelTemplate();

}  // namespace weapons
