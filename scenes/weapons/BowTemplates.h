#pragma once

#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "game/weapons/Bow.h"

namespace weapons {

// Gives an object the parts of an arrow: a 0.7 m shaft box ahead of its origin (its first collider), a
// light body, the impact sound, a Grabbable held by the grip and the Arrow.
void BuildArrow(engine::GameObject& arrow);
// The template "Arrow2" that bows take their arrows from; made once, then found among the resources.
engine::GameObject* MakeArrowTemplate();

// Gives an object the parts of a bow facing +z, which rests where it is put until a hand takes it (its
// body is kinematic and it follows the hand kinematically): grip box, draw and release sounds,
// "BowModel" with the limbs "UpperLimb" and "LowerLimb", "ArrowRest" and "ArrowRestLeftHanded", the
// nock "ArrowKnock" 15 cm behind the grip, the nock's trigger "ArrowGrabArea" and the label
// "DrawPercentLabel". Makes the "Arrow2" template when there is none yet.
Tarn::Bow* BuildBow(engine::GameObject& bow);
// The template "Bow", made once, then found among the resources.
engine::GameObject* MakeBowTemplate();
// A bow named "Bow" in the scene at the position.
Tarn::Bow* MakeBow(const engine::Vector3& position,
                   const engine::Quaternion& rotation = engine::Quat::Identity());

// A bow at the position with `arrows` loose arrows lying side by side 20 cm to its right, for a table.
Tarn::Bow* MakeBowWithArrows(const engine::Vector3& position, int arrows = 3);

}  // namespace weapons
