// Static colliders are the scene's solid ground: scene navigation builds take them as sources.
#include "engine/physics/PhysicsNavSources.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace engine {

namespace {

// Twelve corners stand 30 degrees apart. More segments fit the round shape closer, but add
// triangles to each capsule and sphere in the build.
constexpr int kSegments = 12;  // around the axis
constexpr int kRings = 3;      // per cap, pole excluded

// Triggers, characters and wheels are not ground. A collider with a rigidbody above it may move,
// so it is left out whatever that body's settings are.
bool IsStaticSolid(const Collider& c) {
    if (c.isTrigger || c.IsCharacter() || dynamic_cast<const WheelCollider*>(&c)) return false;
    return c.IsActiveAndEnabled() && !c.GetComponentInParent<Rigidbody>();
}

// Turns every triangle of a convex hull outward, so walkable tops face up whatever the axis order.
void AddOutward(std::vector<Vector3>& v, std::vector<int>& idx, const Vector3& centre, int a, int b, int c) {
    // The centre lies inside the hull, so an outward normal points the same way as the line from
    // the centre to the triangle's middle. A negative dot product means the winding is reversed,
    // and swapping two corners flips it.
    const Vector3 n = glm::cross(v[b] - v[a], v[c] - v[a]);
    const Vector3 out = (v[a] + v[b] + v[c]) / 3.0f - centre;
    if (glm::dot(n, out) < 0.0f) std::swap(b, c);
    idx.insert(idx.end(), {a, b, c});
}

// Builds a closed hull in world space from two poles and rings of twelve points. The radius is
// divided by cos(15 degrees), so 0.5 becomes about 0.518 and the middle of a ring's edge lies at
// 0.5. A halfSegment of zero gives a sphere.
NavMeshBuildSource CapsuleSource(const Vector3& centre, const Quaternion& rotation, float radius,
                                 float halfSegment, int axis) {
    // Rings pushed out so the polygon's edges, not only its corners, reach the true radius.
    const float r = radius / std::cos(Mathf::PI / kSegments);
    const int up = std::clamp(axis, 0, 2), side = (up + 1) % 3, front = (up + 2) % 3;
    auto point = [&](float across, float along, float angle) {
        Vector3 p(0.0f);
        p[up] = along;
        p[side] = across * std::cos(angle);
        p[front] = across * std::sin(angle);
        return centre + rotation * p;
    };
    std::vector<Vector3> verts{point(0.0f, halfSegment + r, 0.0f)};
    std::vector<float> heights;
    std::vector<float> radii;
    // Upper cap from the pole down, at 60, 30 and 0 degrees; the last ring is the cap's full-width
    // rim.
    for (int i = 1; i <= kRings; ++i) {
        const float phi = Mathf::PI * 0.5f * (1.0f - static_cast<float>(i) / kRings);
        heights.push_back(halfSegment + r * std::sin(phi));
        radii.push_back(r * std::cos(phi));
    }
    // With a straight middle part the lower cap needs its own rim at 0 degrees. Without one, that
    // ring would coincide with the upper rim and produce triangles of no area, so the loop starts
    // at 1. This gives six rings for a capsule and five for a sphere.
    const bool band = halfSegment > 1e-5f;
    for (int i = band ? 0 : 1; i < kRings; ++i) {
        const float phi = Mathf::PI * 0.5f * static_cast<float>(i) / kRings;
        heights.push_back(-halfSegment - r * std::sin(phi));
        radii.push_back(r * std::cos(phi));
    }
    for (size_t ring = 0; ring < heights.size(); ++ring)
        for (int s = 0; s < kSegments; ++s)
            verts.push_back(point(radii[ring], heights[ring], 2.0f * Mathf::PI * s / kSegments));
    verts.push_back(point(0.0f, -halfSegment - r, 0.0f));

    std::vector<int> idx;
    const int rings = static_cast<int>(heights.size());
    const int bottom = static_cast<int>(verts.size()) - 1;
    // Vertex 0 is the top pole, so rings start at 1. The remainder closes the ring: at(0, 12) is
    // 1, the same as at(0, 0).
    auto at = [](int ring, int s) { return 1 + ring * kSegments + (s % kSegments); };
    for (int s = 0; s < kSegments; ++s) {
        AddOutward(verts, idx, centre, 0, at(0, s), at(0, s + 1));
        AddOutward(verts, idx, centre, bottom, at(rings - 1, s + 1), at(rings - 1, s));
        for (int ring = 0; ring + 1 < rings; ++ring) {
            AddOutward(verts, idx, centre, at(ring, s), at(ring + 1, s), at(ring + 1, s + 1));
            AddOutward(verts, idx, centre, at(ring, s), at(ring + 1, s + 1), at(ring, s + 1));
        }
    }
    // The vertices already include centre and rotation, hence the identity matrix.
    return NavMeshBuildSource::Mesh(Matrix4x4(1.0f), std::move(verts), std::move(idx));
}

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

// Tries the collider types in turn. out is written only when the result is true.
bool ColliderNavSource(const Collider& c, NavMeshBuildSource& out) {
    const Transform& t = c.transform();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        // The centre is in local space, so its offset goes to the right of the object's matrix and
        // is scaled and rotated with it: centre (1, 0, 0) under scale 2 lands 2 units from the
        // object.
        out = NavMeshBuildSource::Box(
            t.LocalToWorldMatrix() * Mat4::TRS(box->center, Quat::Identity(), Vec3::One), box->size);
        return true;
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
        out = CapsuleSource(c.WorldCenter(), t.Rotation(), sphere->WorldRadius(), 0.0f, 1);
        return true;
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
        // The same measures the simulated capsule takes from a non-uniform scale.
        const int axis = std::clamp(capsule->direction, 0, 2);
        // For direction 1, radius 0.5, height 2 and scale (2, 3, 1), across is 2, r is 1 and half
        // is 2 * 3 * 0.5 - 1 = 2. A capsule shorter than its own width gets half 0 and becomes a
        // sphere.
        const Vector3 s = glm::abs(t.LossyScale());
        const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float r = std::max(1e-4f, std::abs(capsule->radius) * across);
        const float half = std::max(0.0f, std::abs(capsule->height) * s[axis] * 0.5f - r);
        out = CapsuleSource(c.WorldCenter(), t.Rotation(), r, half, axis);
        return true;
    }
    if (const auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
        const PhysicsMesh* m = mesh->sharedMesh.get();
        if (!m || m->vertices.empty()) return false;
        // Only whole triangles with sound corners: one broken mesh must not fail the whole build.
        std::vector<Vector3> verts = m->vertices;
        const int count = static_cast<int>(verts.size());
        // The range check must come first, as it guards the vertex read.
        auto sound = [&](int i) { return i >= 0 && i < count && Finite(verts[static_cast<size_t>(i)]); };
        std::vector<int> indices;
        // Written as i + 2 < size so that leftover indices are dropped: seven indices give two
        // triangles.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const int a = m->indices[i], b = m->indices[i + 1], d = m->indices[i + 2];
            if (sound(a) && sound(b) && sound(d)) indices.insert(indices.end(), {a, b, d});
        }
        if (indices.empty()) return false;
        // Bad vertices are overwritten rather than removed, which would shift the indices kept
        // above. No kept triangle uses them. This has to follow the triangle check, which would
        // otherwise accept the zeroed corners.
        for (Vector3& v : verts)
            if (!Finite(v)) v = Vector3(0.0f);
        out = NavMeshBuildSource::Mesh(t.LocalToWorldMatrix(), std::move(verts), std::move(indices));
        return true;
    }
    return false;
}

// Appends to the list and leaves what is already in it.
void CollectColliderNavSources(std::vector<NavMeshBuildSource>& sources) {
    for (const Collider* c : FindObjectsOfType<Collider>()) {
        if (!IsStaticSolid(*c)) continue;
        NavMeshBuildSource s;
        if (ColliderNavSource(*c, s)) sources.push_back(std::move(s));
    }
}

namespace {
// Initialising this constant is what registers the collector; nothing in this file reads the
// token.
[[maybe_unused]] const uint64_t kCollectorToken = NavMesh::AddSourceCollector(&CollectColliderNavSources);
}  // namespace

}  // namespace engine
