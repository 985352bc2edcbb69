#pragma once

#include <memory>

#include "engine/math/Math.h"

class btCollisionShape;

namespace engine {

// A capsule shape of the given total height along an axis, scaled per axis.
std::unique_ptr<btCollisionShape> MakeCapsuleShape(float radius, float height, int direction,
                                                   const Vector3& scale);

}  // namespace engine
