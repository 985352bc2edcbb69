/*
 * Checks that physics colliders in the scene become ground and obstacles of the navigation mesh.
 * The usual flow is to place a floor and colliders, call NavMesh::BuildFromScene, then ask for a
 * path from x = -8 to x = 8 and judge it by status, corner count or distance from the origin. The
 * mesh is shared static state, so the table-driven tests remove it before a case and destroy their
 * objects after it. The last test goes a level lower and turns one collider into a build source by
 * hand.
 */
#include <array>
#include <functional>
#include <limits>
#include <memory>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsNavSources.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/NavArena.h"

namespace tarn::test {
namespace {

// A closed box of triangles, each turned outward, so its top is walkable and its bottom is not.
std::shared_ptr<PhysicsMesh> BoxMesh(const Vector3& size) {
    auto mesh = std::make_shared<PhysicsMesh>();
    // The low three bits of i pick the side on x, y and z: corner 5 is binary 101, so +x, -y, +z,
    // which for size (4, 3, 4) is (2, -1.5, 2).
    for (int i = 0; i < 8; ++i)
        mesh->vertices.push_back(Vector3((i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                         (i & 4 ? 0.5f : -0.5f) * size.z));
    // The corners of a face go round its rim, so the split into 0-1-2 and 0-2-3 covers it without
    // overlap.
    const std::array<std::array<int, 4>, 6> faces{
        {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}}};
    const auto& v = mesh->vertices;
    for (const auto& f : faces)
        for (std::array<int, 3> t :
             {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            const Vector3 n = glm::cross(v[t[1]] - v[t[0]], v[t[2]] - v[t[0]]);
            // The box is centred on the origin, so the sum of a triangle's corners points outward.
            // Triangle 0, 2, 6 on the -x side starts with a normal along +x, gives a negative dot
            // product and becomes 0, 6, 2.
            if (glm::dot(n, v[t[0]] + v[t[1]] + v[t[2]]) < 0.0f) std::swap(t[1], t[2]);
            mesh->indices.insert(mesh->indices.end(), t.begin(), t.end());
        }
    return mesh;
}

class ColliderSourcesTest : public WorldTest {
protected:
    GameObject* Box(const char* name, const Vector3& at, const Vector3& size) {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>()->size = size;
        return g;
    }
    void Floor() { Box("Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)); }

    // Nearest the path's ground track comes to the vertical axis through the origin.
    static float Clearance(const NavMeshPath& path) {
        // Samples 201 points a segment, a step of 0.08 on a 16 unit line, and ignores height. With
        // fewer than two corners nothing is sampled and the float maximum comes back.
        float nearest = std::numeric_limits<float>::max();
        for (size_t i = 1; i < path.corners.size(); ++i)
            for (int s = 0; s <= 200; ++s) {
                const Vector3 p = Vec3::Lerp(path.corners[i - 1], path.corners[i], s / 200.0f);
                nearest = std::min(nearest, std::hypot(p.x, p.z));
            }
        return nearest;
    }
    static NavMeshPath Across(float z = 0.0f) {
        NavMeshPath path;
        // EXPECT rather than ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_TRUE(NavMesh::CalculatePath(Vector3(-8, 0, z), Vector3(8, 0, z), NavMesh::AllAreas, path));
        return path;
    }
};

TEST_F(ColliderSourcesTest, PathGoesAroundAPillarCollider) {
    Floor();
    Box("Pillar", Vector3(0, 1.5f, 0), Vector3(4, 3, 4));
    ASSERT_TRUE(NavMesh::BuildFromScene());
    const NavMeshPath path = Across();
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    ASSERT_GE(path.corners.size(), 3u);
    for (size_t i = 0; i < path.corners.size(); ++i) {
        EXPECT_FALSE(InsidePillar(path.corners[i])) << "corner " << i;
        if (i == 0) continue;
        EXPECT_FALSE(CrossesPillar(path.corners[i - 1], path.corners[i])) << "segment " << i;
    }
    // The pillar's top is its own island, too high to reach.
    NavMeshHit hit;
    // The floor is 3 below the sample point and the range is 0.3, so a hit must come from the
    // pillar's top.
    EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 3, 0), hit, 0.3f, NavMesh::AllAreas));
}

TEST_F(ColliderSourcesTest, EveryStaticShapeBlocksThePath) {
    const struct {
        const char* name;
        std::function<void(GameObject&)> add;
        float clearance;  // the obstacle's reach from its axis at walking height
    } cases[] = {
        {"box", [](GameObject& g) { g.AddComponent<BoxCollider>()->size = Vector3(4, 3, 4); }, 2.0f},
        {"scaled box",
         [](GameObject& g) {
             g.transform().SetLocalScale(Vector3(2, 3, 2));
             g.AddComponent<BoxCollider>()->size = Vector3(2, 1, 2);
         },
         2.0f},
        {"sphere", [](GameObject& g) { g.AddComponent<SphereCollider>()->radius = 2.0f; }, 1.9f},
        {"standing capsule",
         [](GameObject& g) {
             auto* c = g.AddComponent<CapsuleCollider>();
             c->radius = 1.5f;
             c->height = 4.0f;
         },
         1.45f},
        {"lying capsule",
         [](GameObject& g) {
             auto* c = g.AddComponent<CapsuleCollider>();
             c->radius = 1.0f;
             c->height = 8.0f;
             c->direction = 2;  // across the path: it must go round an end
         },
         3.9f},
        {"triangle mesh",
         [](GameObject& g) { g.AddComponent<MeshCollider>()->sharedMesh = BoxMesh(Vector3(4, 3, 4)); }, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh::RemoveAllNavMeshData();
        Floor();
        GameObject* obstacle = Make("Obstacle");
        // Centred at y = 1, the shapes touch the floor or sink into it, so none leaves a gap to
        // pass underneath.
        obstacle->transform().SetPosition(Vector3(0, 1.0f, 0));
        c.add(*obstacle);
        ASSERT_TRUE(NavMesh::BuildFromScene());
        const NavMeshPath path = Across();
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_GE(Clearance(path), c.clearance);
        // Floor() hands back no pointer, hence the lookup by name; without this clean-up the next
        // case would build with the old obstacle still present.
        for (GameObject* g : {GameObject::Find("Floor"), obstacle}) DestroyImmediate(g);
    }
}

TEST_F(ColliderSourcesTest, OnlyStaticSolidEnabledCollidersCount) {
    // Each stands across the open lane at z = 0 and as a platform off the floor's edge; none may
    // block the lane or add ground.
    const struct {
        const char* name;
        std::function<void(GameObject& blocker, GameObject& platform)> spoil;
    } cases[] = {
        {"trigger",
         [](GameObject& b, GameObject& p) {
             b.GetComponent<BoxCollider>()->isTrigger = true;
             p.GetComponent<BoxCollider>()->isTrigger = true;
         }},
        {"dynamic rigidbody",
         [](GameObject& b, GameObject& p) {
             b.AddComponent<Rigidbody>();
             p.AddComponent<Rigidbody>();
         }},
        {"kinematic rigidbody on the parent",
         [this](GameObject& b, GameObject& p) {
             for (GameObject* g : {&b, &p}) {
                 GameObject* carrier = Make("Carrier");
                 carrier->AddComponent<Rigidbody>()->isKinematic = true;
                 g->transform().SetParent(&carrier->transform(), true);
             }
         }},
        {"disabled collider",
         [](GameObject& b, GameObject& p) {
             b.GetComponent<BoxCollider>()->SetEnabled(false);
             p.GetComponent<BoxCollider>()->SetEnabled(false);
         }},
        {"inactive object",
         [](GameObject& b, GameObject& p) {
             b.SetActive(false);
             p.SetActive(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavMesh::RemoveAllNavMeshData();
        Floor();
        // As deep as the floor, 20, the blocker would leave no way round if it counted. The
        // platform spans x = 25 to 35 with its top at floor height, well past the floor's edge at
        // x = 10.
        GameObject* blocker = Box("Blocker", Vector3(0, 1.5f, 0), Vector3(1, 3, 20));
        GameObject* platform = Box("Platform", Vector3(30, -0.5f, 0), Vector3(10, 1, 10));
        c.spoil(*blocker, *platform);
        ASSERT_TRUE(NavMesh::BuildFromScene());
        const NavMeshPath path = Across();
        EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
        EXPECT_EQ(path.corners.size(), 2u);
        NavMeshHit hit;
        EXPECT_FALSE(NavMesh::SamplePosition(Vector3(30, 0, 0), hit, 1.0f, NavMesh::AllAreas));
        // Root() is the carrier in the parent case and the object itself otherwise, so the
        // carriers go too.
        for (GameObject* g : {GameObject::Find("Floor"), &blocker->transform().Root().gameObject(),
                              &platform->transform().Root().gameObject()})
            DestroyImmediate(g);
    }
}

TEST_F(ColliderSourcesTest, BrokenMeshTrianglesAreDroppedNotFatal) {
    auto mesh = BoxMesh(Vector3(4, 3, 4));
    // The box has vertices 0 to 7, so 99 points at nothing. These five indices go at the end,
    // where they cannot shift the grouping in threes of the good ones.
    mesh->indices.insert(mesh->indices.end(), {0, 1, 99, 0, 1});  // out of range and a stray pair
    mesh->vertices.push_back(Vector3(std::numeric_limits<float>::quiet_NaN()));
    // Index 8 is the NaN vertex just added. A full triple at the front keeps the later ones
    // aligned: 3 + 36 + 5 = 44 indices go in, and 12 good triangles, 36 indices, come out.
    mesh->indices.insert(mesh->indices.begin(), {0, 1, 8});
    GameObject* pillar = Make("Pillar");
    pillar->transform().SetPosition(Vector3(0, 1.5f, 0));
    auto* collider = pillar->AddComponent<MeshCollider>();
    collider->SetEnabled(false);  // the simulation is not under test here
    collider->sharedMesh = mesh;
    NavMeshBuildSource source;
    ASSERT_TRUE(ColliderNavSource(*collider, source));
    EXPECT_EQ(source.indices.size(), 36u);
    ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, {ArenaSources()[0], source}));
    EXPECT_GE(Clearance(Across()), 2.0f);

    // Two vertices and two indices hold no whole triangle, so there is nothing to convert.
    collider->sharedMesh = std::make_shared<PhysicsMesh>(PhysicsMesh{{Vector3(0), Vector3(1)}, {0, 1}});
    EXPECT_FALSE(ColliderNavSource(*collider, source));
}

}  // namespace
}  // namespace tarn::test
