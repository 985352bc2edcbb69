#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;
using Vector2Int = glm::ivec2;

namespace Quat {
// glm's constructor takes w first; this reads in storage order.
inline Quaternion FromXYZW(float x, float y, float z, float w) {
    return Quaternion(w, x, y, z);
}
}  // namespace Quat

}  // namespace engine
