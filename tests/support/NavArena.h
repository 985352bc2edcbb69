#pragma once

#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// A 20 x 20 floor (top at y = 0) with a 4 x 4 pillar, 3 m tall, in the middle.
inline std::vector<NavMeshBuildSource> ArenaSources() {
    return {NavMeshBuildSource::Box(Mat4::TRS(Vector3(0, -0.5f, 0), Quat::Identity(), Vec3::One),
                                    Vector3(20, 1, 20)),
            NavMeshBuildSource::Box(Mat4::TRS(Vector3(0, 1.5f, 0), Quat::Identity(), Vec3::One),
                                    Vector3(4, 3, 4))};
}

inline bool InsidePillar(const Vector3& p) {
    return std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f && p.y < 2.5f;
}

// Whether the segment's ground track crosses the pillar's footprint (sampled finely).
inline bool CrossesPillar(const Vector3& a, const Vector3& b) {
    for (int i = 0; i <= 200; ++i) {
        const Vector3 p = Vec3::Lerp(a, b, i / 200.0f);
        if (std::abs(p.x) < 2.0f && std::abs(p.z) < 2.0f) return true;
    }
    return false;
}

class NavArenaTest : public WorldTest {
protected:
    void SetUp() override { ASSERT_TRUE(NavMesh::Build(NavMeshBuildSettings{}, ArenaSources())); }

    NavMeshAgent* MakeAgent(const Vector3& at, const char* name = "Agent") {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        return g->AddComponent<NavMeshAgent>();
    }
    // Steps until the agent's path is known (at most a few frames).
    void AwaitPath(const NavMeshAgent& agent) {
        for (int i = 0; i < 10 && agent.pathPending(); ++i) Step();
    }
    static float Flat(const Vector3& a, const Vector3& b) {
        return Vec3::Distance(Vector3(a.x, 0, a.z), Vector3(b.x, 0, b.z));
    }
};

}  // namespace tarn::test
