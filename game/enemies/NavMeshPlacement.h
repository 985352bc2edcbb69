#pragma once

#include "engine/math/Math.h"

namespace Tarn {

// A point of the navigation mesh near a random sample of the ball of `radius` around `center`: each try
// takes the mesh's nearest point within 2 m of its sample; when every try fails, the centre itself.
engine::Vector3 NavMeshPointNear(const engine::Vector3& center, float radius, int tries);

// A turn about the vertical axis by a whole number of degrees from 0 to 359.
engine::Quaternion RandomWholeDegreeTurn();

}  // namespace Tarn
