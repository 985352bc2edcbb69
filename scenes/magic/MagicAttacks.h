#pragma once

#include "engine/core/World.h"

class VRSpecialAttackManager;

// The player's magic: a "Magic Attacks" object with the attack manager measuring its slots from the
// head and casting from the two controller anchors. Slot 0 (right hand raised, key 1) casts a
// "Fireball", slot 1 (right hand out, key 2) an "IceShard", slot 2 (left hand raised, key 3) a
// "LightBlast"; slot 3 (left hand out, key 4) stays locked. Works at run time and inside a scene build.
VRSpecialAttackManager* BuildMagicAttacks(engine::Transform* headset, engine::Transform* leftAnchor,
                                          engine::Transform* rightAnchor);

// The same for a rig from Tarn::BuildPlayerRig: its "CenterEyeAnchor" and controller anchors.
VRSpecialAttackManager* BuildMagicAttacks(engine::GameObject& playerRig);

// The charge template of an attack ("Fireball", "IceShard", "LightBlast"), made once per world and
// found again by name; none for another name.
engine::GameObject* MagicAttackTemplate(const std::string& attackName);
