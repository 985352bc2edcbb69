#pragma once

#include <cmath>
#include <vector>

#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"

namespace tarn::test {

// A 40 x 40 arena with four pillars: agents start on a ring and chase a target that circles the middle.
// Tests and benchmarks measure the same world through it.
class ChaseArena {
public:
    // In the current world; false when the mesh did not build.
    bool Build(int agentCount) {
        using namespace engine;
        const std::vector<NavMeshBuildSource> sources{
            Box({0, -0.5f, 0}, {40, 1, 40}), Box({8, 1.5f, 8}, {4, 3, 4}), Box({-8, 1.5f, 8}, {4, 3, 4}),
            Box({8, 1.5f, -8}, {4, 3, 4}), Box({-8, 1.5f, -8}, {4, 3, 4})};
        if (!NavMesh::Build(NavMeshBuildSettings{}, sources)) return false;
        for (int i = 0; i < agentCount; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(agentCount);
            GameObject* g = GameObject::Create("Agent");
            g->transform().SetPosition(Vector3(17 * std::cos(a), 0, 17 * std::sin(a)));
            agents_.push_back(g->AddComponent<NavMeshAgent>());
        }
        return true;
    }

    // Moves the target on by one frame and sends every agent after it, as a game's chasers do.
    void Frame(float dt) {
        time_ += dt;
        target_ = engine::Vector3(12 * std::cos(time_ * 0.5f), 0, 12 * std::sin(time_ * 0.5f));
        for (engine::NavMeshAgent* agent : agents_) agent->SetDestination(target_);
    }

    const std::vector<engine::NavMeshAgent*>& Agents() const { return agents_; }
    const engine::Vector3& Target() const { return target_; }

private:
    static engine::NavMeshBuildSource Box(const engine::Vector3& centre, const engine::Vector3& size) {
        using namespace engine;
        return NavMeshBuildSource::Box(Mat4::TRS(centre, Quat::Identity(), Vec3::One), size);
    }

    std::vector<engine::NavMeshAgent*> agents_;
    engine::Vector3 target_{0.0f};
    float time_ = 0;
};

}  // namespace tarn::test
