/*
 * Checks the mesh data itself (combining, index checks, normals and bounds) and then the
 * components that use it: filters, renderers, skinned renderers and decals. The vertex list can be
 * edited directly, while triangles go through SetTriangles, which refuses indices that do not fit.
 * A list shortened later can therefore leave stale triangles, and the tests pin how
 * RecalculateNormals and CombineMeshes skip and log them. Combining appends each entry's vertices
 * in turn, so its indices must be shifted by the number of vertices before it.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/Decal.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class MeshTest : public WorldTest {};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// A quad with vertices 0 to 3 plus a lone triangle on 4 to 6 in a second sub-mesh. The vertices
// and the sub-mesh count have to come first, since SetTriangles refuses indices or a sub-mesh that
// do not exist yet.
std::shared_ptr<Mesh> TwoPieces() {
    auto m = Mesh::Quad();
    m->vertices.push_back({0, 0, 1});
    m->vertices.push_back({1, 0, 1});
    m->vertices.push_back({0, 1, 1});
    m->SetSubMeshCount(2);
    m->SetTriangles({4, 6, 5}, 1);
    return m;
}

TEST_F(MeshTest, CombiningKeepsWorldPositionsAndSubMeshes) {
    GameObject* a = Make("A");
    a->transform().SetPosition({5, 0, 0});
    GameObject* b = Make("B");
    b->transform().SetPosition({0, 2, 0});
    b->transform().SetRotation(Quat::Euler(0, 90, 0));
    b->transform().SetLocalScale({2, 2, 2});
    auto quad = Mesh::Quad();
    auto pieces = TwoPieces();
    // Takes only sub-mesh 1 of the second mesh. All 7 of its vertices are still copied, giving 4 +
    // 7 = 11, but just 3 of its indices, giving 6 + 3 = 9.
    const std::vector<CombineInstance> entries = {
        {quad, 0, a->transform().LocalToWorldMatrix()},
        {pieces, 1, b->transform().LocalToWorldMatrix()},
    };

    struct Case {
        bool merge;
        int subMeshes;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.merge);
        Mesh combined;
        combined.CombineMeshes(entries, c.merge);
        ASSERT_EQ(combined.VertexCount(), quad->VertexCount() + pieces->VertexCount());
        EXPECT_EQ(combined.SubMeshCount(), c.subMeshes);
        EXPECT_EQ(combined.Triangles().size(), 6u + 3u);
        for (int i = 0; i < quad->VertexCount(); ++i)
            ExpectNear(combined.vertices[i], a->transform().TransformPoint(quad->vertices[i]));
        for (int i = 0; i < pieces->VertexCount(); ++i)
            ExpectNear(combined.vertices[4 + i], b->transform().TransformPoint(pieces->vertices[i]));
        // The second piece's triangle points at its own (shifted) vertices.
        const std::vector<int> all = combined.Triangles();
        // Merged, the second entry's triangle is the tail of the single list; unmerged, it is a
        // sub-mesh of its own.
        const std::vector<int> last =
            c.merge ? std::vector<int>(all.end() - 3, all.end()) : combined.GetTriangles(1);
        // The triangle {4, 6, 5} shifted by the first quad's 4 vertices.
        EXPECT_EQ(last, (std::vector<int>{8, 10, 9}));
        // Normals turn with the piece: the quad facing -Z, turned 90 degrees about Y, faces -X.
        ExpectNear(combined.normals[4], {-1, 0, 0});
        // The point scales to (0, 2, 2), turns to (2, 2, 0) and moves to (2, 4, 0), well away from
        // the first quad near x = 5, so the bounds must cover both entries.
        EXPECT_TRUE(combined.bounds.Contains(b->transform().TransformPoint({0, 1, 1})));
    }

    Mesh local;
    // Without matrices the vertices stay in each mesh's own space, so the 5 unit shift of A is not
    // applied.
    local.CombineMeshes(entries, true, /*useMatrices=*/false);
    ExpectNear(local.vertices[0], quad->vertices[0]);
}

TEST_F(MeshTest, CombineSkipsBrokenEntries) {
    Mesh combined;
    combined.CombineMeshes(
        {{nullptr, 0, Matrix4x4(1)}, {Mesh::Quad(), 3, Matrix4x4(1)}, {Mesh::Cube(), 0, Matrix4x4(1)}});
    // The cube alone: 6 faces with 4 vertices each. The quad is dropped whole, as its 4 vertices
    // would make 28.
    EXPECT_EQ(combined.VertexCount(), 24);
    EXPECT_EQ(combined.SubMeshCount(), 1);
    EXPECT_TRUE(log.Contains("Mesh::CombineMeshes: a combine entry has no mesh; skipped"));
    EXPECT_EQ(log.Matching("has no sub-mesh 3").size(), 1u);
}

TEST_F(MeshTest, TrianglesOutsideTheVerticesAreRefused) {
    auto m = Mesh::Quad();
    const std::vector<int> before = m->Triangles();
    // In turn: an index past the last vertex 3, a count that is not a multiple of three, and a
    // negative index. A refused call leaves the old list untouched.
    for (const std::vector<int>& bad : {std::vector<int>{0, 1, 4}, {0, 1}, {-1, 0, 1}}) {
        EXPECT_FALSE(m->SetTriangles(bad));
        EXPECT_EQ(m->Triangles(), before);
    }
    EXPECT_FALSE(m->SetTriangles({0, 1, 2}, 5));
    EXPECT_TRUE(m->SetTriangles({0, 2, 1}));
    // An accepted list replaces the sub-mesh's old one of 6 indices instead of adding to it.
    EXPECT_EQ(m->Triangles().size(), 3u);
}

// The vertex list is public: a caller may shorten it after the triangles were set.
TEST_F(MeshTest, TrianglesPastAShortenedVertexListAreSkipped) {
    auto m = Mesh::Quad();  // triangles {0, 2, 1} and {2, 3, 1}
    // Removes vertex 3, so {2, 3, 1} is stale while {0, 2, 1} still reaches all the vertices that
    // are left.
    m->vertices.pop_back();
    m->RecalculateNormals();
    ASSERT_EQ(m->normals.size(), 3u);
    for (const Vector3& n : m->normals) ExpectNear(n, {0, 0, -1});  // from the triangle still whole
    EXPECT_EQ(log.Matching("Mesh 'Quad': RecalculateNormals skipped 1 triangles").size(), 1u);

    m->vertices.clear();
    m->RecalculateNormals();
    // The normals follow the vertex count down to zero, so none are left over from the call
    // before.
    EXPECT_TRUE(m->normals.empty());

    auto shortened = Mesh::Quad();
    shortened->vertices.resize(3);
    Mesh combined;
    combined.CombineMeshes({{shortened, 0, Matrix4x4(1)}, {Mesh::Quad(), 0, Matrix4x4(1)}});
    // The shortened quad adds 3 vertices, so the second quad's triangles shift by 3: {0, 2, 1}
    // becomes {3, 5, 4} and {2, 3, 1} becomes {5, 6, 4}.
    EXPECT_EQ(combined.VertexCount(), 7);
    // The stale triangle would have reached into the second quad's vertices.
    EXPECT_EQ(combined.Triangles(), (std::vector<int>{0, 2, 1, 3, 5, 4, 5, 6, 4}));
    EXPECT_EQ(log.Matching("CombineMeshes skipped 1 triangles").size(), 1u);
}

TEST_F(MeshTest, NormalsAndBoundsAreRecalculated) {
    auto cube = Mesh::Cube();
    for (size_t i = 0; i < cube->vertices.size(); ++i)  // each face's normal points out through it
        EXPECT_GT(Vec3::Dot(cube->normals[i], cube->vertices[i]), 0.0f) << i;
    EXPECT_EQ(cube->bounds.Size(), Vector3(1, 1, 1));
    for (Vector3& v : cube->vertices) v *= 3.0f;
    // The bounds are stored apart from the vertices, so they have to be worked out again after a
    // direct edit.
    cube->RecalculateBounds();
    EXPECT_EQ(cube->bounds.Size(), Vector3(3, 3, 3));
    ExpectNear(Mesh::Quad()->normals[0], {0, 0, -1});
}

TEST_F(MeshTest, FilterInstancesItsMeshAndRendererBoundsFollowTheTransform) {
    auto shared = Mesh::Cube();
    GameObject* g = Make("Crate");
    g->transform().SetPosition({0, 1, 0});
    g->transform().SetLocalScale({2, 1, 1});
    auto* filter = g->AddComponent<MeshFilter>();
    filter->SetSharedMesh(shared);
    auto* renderer = g->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->Bounds().center, Vector3(0, 1, 0));
    // The unit cube is stretched by the object's x scale of 2.
    EXPECT_EQ(renderer->Bounds().Size(), Vector3(2, 1, 1));

    // Makes the filter's own copy and puts it in place of the shared mesh, which is why
    // SharedMesh() shows the 9s below.
    auto own = filter->Mesh();
    EXPECT_NE(own, shared);
    own->vertices[0] = {9, 9, 9};
    EXPECT_NE(shared->vertices[0], Vector3(9, 9, 9));
    auto* copy = Instantiate(*filter, Vector3(0), Quaternion(1, 0, 0, 0));
    // The copied filter must make an instance of its own here; writing into the first filter's
    // mesh would turn its 9s into 7s.
    copy->Mesh()->vertices[0] = {7, 7, 7};
    EXPECT_EQ(filter->SharedMesh()->vertices[0], Vector3(9, 9, 9));

    auto* skinned = Make("Body")->AddComponent<SkinnedMeshRenderer>();
    skinned->sharedMesh = shared;
    GameObject* hips = Make("Hips");
    hips->transform().SetPosition({0, 5, 0});
    skinned->rootBone = &hips->transform();
    // The bounds sit at the root bone, not at the Body object that holds the renderer. The shared
    // cube is still centred on zero, as only the filter's copy was edited.
    EXPECT_EQ(skinned->Bounds().center, Vector3(0, 5, 0));
    skinned->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
    EXPECT_EQ(skinned->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
}

TEST_F(MeshTest, DecalIsAQuadWithItsMaterial) {
    GameObject* wall = Make("Wall");
    wall->transform().SetPosition({0, 0, 4});
    auto material = std::make_shared<Material>("Decal");
    GameObject* decal = Decal::Create("Decal", material, {0.2f, 0.1f}, &wall->transform());
    EXPECT_EQ(decal->transform().Parent(), &wall->transform());
    EXPECT_EQ(decal->GetComponent<MeshRenderer>()->SharedMaterial(), material);
    EXPECT_EQ(decal->GetComponent<MeshFilter>()->SharedMesh()->VertexCount(), 4);
    // The size passed to Create gives the width and height, and the quad is flat, so the depth is
    // 0. The wall is moved but not turned or scaled, so the world bounds keep these numbers.
    EXPECT_EQ(decal->GetComponent<MeshRenderer>()->Bounds().Size(), Vector3(0.2f, 0.1f, 0));
}

}  // namespace
}  // namespace tarn::test
