#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {

class Mesh;

// One piece of a mesh combine: a sub-mesh of a mesh, placed by a matrix.
struct CombineInstance {
    std::shared_ptr<Mesh> mesh;
    int subMeshIndex = 0;
    Matrix4x4 transform{1.0f};
};

// Triangles in sub-meshes over one vertex list. Front faces wind clockwise seen from the front.
class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    Bounds bounds;  // in the mesh's own space

    int VertexCount() const { return static_cast<int>(vertices.size()); }
    int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    // Growing adds empty sub-meshes; shrinking drops the last ones.
    void SetSubMeshCount(int count);

    // Every sub-mesh's triangles, in order. The vertex list may have been shortened after they were set:
    // the mesh's own calculations skip triangles that now refer past it, with a warning.
    std::vector<int> Triangles() const;
    // Replaces all sub-meshes by one. Indices outside the vertices, or a count that is not a multiple of
    // three, are refused with an error and the mesh is kept.
    bool SetTriangles(const std::vector<int>& triangles);
    bool SetTriangles(const std::vector<int>& triangles, int subMesh);
    const std::vector<int>& GetTriangles(int subMesh) const;

    void Clear();
    void RecalculateBounds();
    // Smooth normals: each vertex takes the area-weighted mean of its triangles' faces.
    void RecalculateNormals();

    // Fills this mesh from the pieces: vertices (and normals) moved by each piece's matrix when
    // useMatrices, one sub-mesh in all when mergeSubMeshes, else one per piece.
    void CombineMeshes(const std::vector<CombineInstance>& combine, bool mergeSubMeshes = true,
                       bool useMatrices = true);

    // A unit quad in the XY plane facing -Z (toward a viewer looking down +Z), and a unit cube.
    static std::shared_ptr<Mesh> Quad();
    static std::shared_ptr<Mesh> Cube();

private:
    bool ValidTriangles(const std::vector<int>& triangles) const;
    bool TriangleInRange(const std::vector<int>& triangles, size_t first) const;
    void WarnStaleTriangles(const char* call, size_t skipped) const;
    std::vector<std::vector<int>> subMeshes_{1};
};

// The bounds of a box carried through a matrix, as an axis-aligned box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);

}  // namespace engine
