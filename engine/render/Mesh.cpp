/*
 * Checks triangle lists, derives bounds and normals, merges meshes and builds the quad and the
 * cube. SetTriangles tests indices against the vertices present at that moment, so vertices must
 * be filled in first. Because the vertex list can change freely afterwards, RecalculateNormals and
 * CombineMeshes test each triangle again and report how many they skipped. Bounds and normals are
 * stored results: after moving vertices, recalculate both.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/math/Mat4.h"

namespace engine {

// A negative count is treated as zero, which leaves no sub-mesh for the indexed SetTriangles to
// accept.
void Mesh::SetSubMeshCount(int count) {
    subMeshes_.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

std::vector<int> Mesh::Triangles() const {
    std::vector<int> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// An empty list passes. With 4 vertices the valid indices are 0 to 3, and the first one outside
// ends the check with an error.
bool Mesh::ValidTriangles(const std::vector<int>& triangles) const {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh '" + name + "': the triangle index count must be a multiple of 3");
        return false;
    }
    for (int i : triangles)
        if (i < 0 || i >= VertexCount()) {
            Debug::LogError("Mesh '" + name + "': triangle index " + std::to_string(i) +
                            " refers to a vertex out of bounds");
            return false;
        }
    return true;
}

bool Mesh::SetTriangles(const std::vector<int>& triangles) {
    if (!ValidTriangles(triangles)) return false;
    subMeshes_.assign(1, triangles);
    // The box covers the whole vertex list, including vertices that no triangle uses.
    RecalculateBounds();
    return true;
}

// The sub-mesh must already exist; call SetSubMeshCount first to add one. The other sub-meshes
// keep their triangles.
bool Mesh::SetTriangles(const std::vector<int>& triangles, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount()) {
        Debug::LogError("Mesh '" + name + "': no sub-mesh " + std::to_string(subMesh));
        return false;
    }
    if (!ValidTriangles(triangles)) return false;
    subMeshes_[subMesh] = triangles;
    RecalculateBounds();
    return true;
}

const std::vector<int>& Mesh::GetTriangles(int subMesh) const {
    // A shared empty list gives the returned reference something lasting to point to when the
    // index is out of range.
    static const std::vector<int> none;
    return subMesh >= 0 && subMesh < SubMeshCount() ? subMeshes_[subMesh] : none;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    // One empty sub-mesh remains, as in a new mesh; the mesh's name is kept.
    subMeshes_.assign(1, {});
    bounds = Bounds();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = Bounds();
        return;
    }
    // Starting from a real vertex, not from zero, keeps the origin out of the box unless the mesh
    // reaches it.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const Vector3& v : vertices) {
        lo = Vec3::Min(lo, v);
        hi = Vec3::Max(hi, v);
    }
    bounds.SetMinMax(lo, hi);
}

// The caller must make sure that first + 2 is still inside the list; only the index values are
// tested here.
bool Mesh::TriangleInRange(const std::vector<int>& triangles, size_t first) const {
    for (size_t k = first; k < first + 3; ++k)
        if (triangles[k] < 0 || triangles[k] >= VertexCount()) return false;
    return true;
}

void Mesh::WarnStaleTriangles(const char* call, size_t skipped) const {
    Debug::LogWarning(
        Format("Mesh '{0}': {1} skipped {2} triangles that refer to vertices past the {3} the "
               "mesh now has.",
               name, call, skipped, VertexCount()));
}

// The vertex list is public and may have been shortened since the triangles were set, so every
// triangle is checked against it here.
void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.0f));
    size_t skipped = 0;
    for (const auto& s : subMeshes_)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            if (!TriangleInRange(s, t)) {
                ++skipped;
                continue;
            }
            const Vector3& a = vertices[s[t]];
            // The cross product's length is twice the triangle's area. Adding it unnormalized is
            // what gives larger faces more weight in the shared vertices.
            const Vector3 face = Vec3::Cross(vertices[s[t + 1]] - a, vertices[s[t + 2]] - a);
            for (size_t k = 0; k < 3; ++k) normals[s[t + k]] += face;
        }
    for (Vector3& n : normals) n = Vec3::Normalized(n);
    if (skipped > 0) WarnStaleTriangles("RecalculateNormals", skipped);
}

namespace {

struct Appended {
    int baseVertex;
    std::vector<int> triangles;
};

// Brings a per-vertex list to exactly the given size, adding default values or cutting off extra
// ones.
template <class T>
void PadTo(std::vector<T>& v, size_t size) {
    v.resize(size, T{});
}

}  // namespace

// Pieces without a mesh or with a bad sub-mesh index are left out and get no sub-mesh of their
// own, so later sub-mesh numbers can be lower than the entry's position in the list.
void Mesh::CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes, bool useMatrices) {
    // The result is built apart and moved in at the end, so this mesh can itself be one of the
    // pieces.
    Mesh out;
    out.name = name;
    out.subMeshes_.clear();
    // Found before any piece is added: if only the second piece has normals, the first must still
    // contribute placeholders, or the normals would no longer line up with the vertices.
    bool anyNormals = false, anyUv = false, anyColors = false;
    for (const CombineInstance& c : combine)
        if (c.mesh) {
            anyNormals |= !c.mesh->normals.empty();
            anyUv |= !c.mesh->uv.empty();
            anyColors |= !c.mesh->colors.empty();
        }
    std::vector<int> merged;
    for (const CombineInstance& c : combine) {
        if (!c.mesh) {
            Debug::LogWarning("Mesh::CombineMeshes: a combine entry has no mesh; skipped");
            continue;
        }
        const Mesh& m = *c.mesh;
        if (c.subMeshIndex < 0 || c.subMeshIndex >= m.SubMeshCount()) {
            Debug::LogError("Mesh::CombineMeshes: mesh '" + m.name + "' has no sub-mesh " +
                            std::to_string(c.subMeshIndex) + "; skipped");
            continue;
        }
        // Indices of this piece shift by the vertices already present. After one quad the base is
        // 4, so 0, 2, 1 becomes 4, 6, 5.
        const int base = out.VertexCount();
        // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
        // where the plain matrix would tilt them.
        const Matrix4x4 normalMatrix = glm::transpose(glm::inverse(c.transform));
        // The piece's whole vertex list is copied, even when its sub-mesh uses only part of it, so
        // indices need no change beyond the base.
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            out.vertices.push_back(useMatrices ? Mat4::MultiplyPoint3x4(c.transform, m.vertices[i])
                                               : m.vertices[i]);
            if (anyNormals) {
                const Vector3 n = i < m.normals.size() ? m.normals[i] : Vector3(0.0f);
                out.normals.push_back(useMatrices ? Vec3::Normalized(Mat4::MultiplyVector(normalMatrix, n))
                                                  : n);
            }
        }
        if (anyUv) {
            out.uv.insert(out.uv.end(), m.uv.begin(), m.uv.end());
            // Padding after each piece makes the next piece's coordinates start at its own base
            // vertex.
            PadTo(out.uv, out.vertices.size());
        }
        if (anyColors) {
            out.colors.insert(out.colors.end(), m.colors.begin(), m.colors.end());
            PadTo(out.colors, out.vertices.size());
        }
        std::vector<int> tris;
        const std::vector<int>& source = m.GetTriangles(c.subMeshIndex);
        size_t skipped = 0;
        for (size_t t = 0; t + 2 < source.size(); t += 3) {
            // A stale triangle would otherwise point into the next piece's vertices.
            if (!m.TriangleInRange(source, t)) {
                ++skipped;
                continue;
            }
            for (size_t k = t; k < t + 3; ++k) tris.push_back(source[k] + base);
        }
        if (skipped > 0) m.WarnStaleTriangles("CombineMeshes", skipped);
        if (mergeSubMeshes)
            merged.insert(merged.end(), tris.begin(), tris.end());
        else
            out.subMeshes_.push_back(std::move(tris));
    }
    // When pieces stay separate but none was usable, this adds the still empty list, so the mesh
    // ends up with at least one sub-mesh.
    if (mergeSubMeshes || out.subMeshes_.empty()) out.subMeshes_.push_back(std::move(merged));
    out.RecalculateBounds();
    *this = std::move(out);
}

std::shared_ptr<Mesh> Mesh::Quad() {
    auto m = std::make_shared<Mesh>();
    m->name = "Quad";
    m->vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}};
    m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // Corners run bottom left, bottom right, top left, top right. Going 0, 2, 1 is up and then
    // right, whose cross product points along -Z.
    m->SetTriangles({0, 2, 1, 2, 3, 1});
    m->RecalculateNormals();
    return m;
}

// Each face has its own four corners, 24 vertices in all, so RecalculateNormals cannot smooth
// across the edges and the faces stay flat.
std::shared_ptr<Mesh> Mesh::Cube() {
    auto m = std::make_shared<Mesh>();
    m->name = "Cube";
    const Vector3 faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                 {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                 {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
    std::vector<int> tris;
    for (const auto& f : faces) {
        // Each face: normal, right and up as seen from outside.
        const Vector3 c = f[0] * 0.5f, r = f[1] * 0.5f, u = f[2] * 0.5f;
        const int b = m->VertexCount();
        for (const Vector3& v : {c - r - u, c + r - u, c - r + u, c + r + u}) m->vertices.push_back(v);
        m->uv.insert(m->uv.end(), {{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        tris.insert(tris.end(), {b, b + 2, b + 1, b + 2, b + 3, b + 1});
    }
    m->SetTriangles(tris);
    m->RecalculateNormals();
    return m;
}

// All eight corners are carried over because a rotation can make any of them the outermost; moving
// only the minimum and maximum could give too small a box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    const Vector3 lo = local.Min(), hi = local.Max();
    Bounds out(Mat4::MultiplyPoint3x4(m, lo), Vector3(0.0f));
    // The bits of i pick high or low for x, y and z: 5 means high x, low y, high z. Corner 0
    // already started the box.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(Mat4::MultiplyPoint3x4(
            m, Vector3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z)));
    return out;
}

}  // namespace engine
