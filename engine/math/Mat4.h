#pragma once

#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Types.h"

namespace engine::Mat4 {

inline Matrix4x4 Identity() {
    return Matrix4x4(1.0f);
}
// Scale first, then rotation, then translation.
inline Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
    return glm::translate(Matrix4x4(1.0f), position) * glm::mat4_cast(rotation) *
           glm::scale(Matrix4x4(1.0f), scale);
}
// Full projective transform, dividing by w.
inline Vector3 MultiplyPoint(const Matrix4x4& m, const Vector3& p) {
    const Vector4 r = m * Vector4(p, 1.0f);
    return Vector3(r) / r.w;
}
// Affine transform: the bottom row is taken as (0, 0, 0, 1).
inline Vector3 MultiplyPoint3x4(const Matrix4x4& m, const Vector3& p) {
    return Vector3(m * Vector4(p, 1.0f));
}
inline Vector3 MultiplyVector(const Matrix4x4& m, const Vector3& v) {
    return Vector3(m * Vector4(v, 0.0f));
}
inline Matrix4x4 Inverse(const Matrix4x4& m) {
    return glm::inverse(m);
}
inline Matrix4x4 Transpose(const Matrix4x4& m) {
    return glm::transpose(m);
}

}  // namespace engine::Mat4
