// The arena played for minutes by a player who does anything at all: random sticks, grips, triggers,
// buttons and head and hand motion, from fixed seeds.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "engine/core/Scene.h"
#include "game/enemies/VREnemyAI.h"
#include "game/flow/VRGameManager.h"
#include "scenes/arena/ArenaScene.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr float kSoakSeconds = 100.0f;  // the sanitised build is slower; the game still ends in it
constexpr float kSession = 60.0f;
#else
constexpr float kSoakSeconds = 240.0f;
constexpr float kSession = 180.0f;
#endif

constexpr float kStep = 1.0f / 90.0f;  // the fixture's frame

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Holds each random choice for a while, as hands do, so presses, strokes and walks take shape.
class RandomPlayer {
public:
    RandomPlayer(SimulatedRig& rig, uint32_t seed) : rig_(rig), rng_(seed) {}

    void Frame() {
        if (--hold_ <= 0) Choose();
        head_ += headDrift_ * kStep;
        head_.x = std::clamp(head_.x, -0.5f, 0.5f);
        head_.y = std::clamp(head_.y, 1.2f, 1.9f);
        head_.z = std::clamp(head_.z, -0.5f, 0.5f);
        yaw_ += yawRate_ * kStep;
        SimulatedXR::SetPose(rig_.head, head_, Quat::Euler(pitch_, yaw_, 0.0f));
        for (int side = 0; side < 2; ++side) {
            hands_[side] += handDrift_[side] * kStep;
            for (float* c : {&hands_[side].x, &hands_[side].z}) *c = std::clamp(*c, -0.8f, 0.8f);
            hands_[side].y = std::clamp(hands_[side].y, 0.6f, 2.0f);
            SimulatedXR::SetPose(side ? rig_.right : rig_.left, hands_[side],
                                 Quat::Euler(Uniform(-30, 30), Uniform(-30, 30), 0.0f));
        }
        // A click of the right stick pauses; the game is resumed after a while so the clock runs.
        const bool paused = Time::TimeScale() == 0.0f;
        pausedFrames_ = paused ? pausedFrames_ + 1 : 0;
        SimulatedXR::SetFeature(rig_.right, CommonUsages::primary2DAxisClick,
                                pausedFrames_ > 180 ? !clickHeld_ : clickHeld_);
    }

private:
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }
    bool Chance(float p) { return Uniform(0.0f, 1.0f) < p; }
    Vector2 Stick() { return Chance(0.4f) ? Vector2(0.0f) : Vector2(Uniform(-1, 1), Uniform(-1, 1)); }

    void Choose() {
        hold_ = static_cast<int>(Uniform(5, 60));
        headDrift_ = Vector3(Uniform(-0.5f, 0.5f), Uniform(-0.3f, 0.3f), Uniform(-0.5f, 0.5f));
        yawRate_ = Uniform(-90, 90);
        pitch_ = Uniform(-40, 40);
        for (int side = 0; side < 2; ++side) {
            InputDevice& hand = side ? rig_.right : rig_.left;
            // Punch-fast strokes as often as slow drifts.
            const float speed = Chance(0.5f) ? 5.0f : 0.5f;
            handDrift_[side] = Vector3(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1)) * speed;
            SimulatedXR::SetFeature(hand, CommonUsages::grip, Chance(0.5f) ? Uniform(0, 1) : 0.0f);
            SimulatedXR::SetFeature(hand, CommonUsages::trigger, Chance(0.5f) ? Uniform(0, 1) : 0.0f);
            SimulatedXR::SetFeature(hand, CommonUsages::primary2DAxis, Stick());
            SimulatedXR::SetFeature(hand, CommonUsages::primaryButton, Chance(0.2f));
            SimulatedXR::SetFeature(hand, CommonUsages::secondaryButton, Chance(0.2f));
        }
        SimulatedXR::SetFeature(rig_.left, CommonUsages::menuButton, Chance(0.05f));
        clickHeld_ = Chance(0.03f);
    }

    SimulatedRig& rig_;
    std::mt19937 rng_;
    int hold_ = 0;
    Vector3 head_{0.0f, 1.7f, 0.0f}, headDrift_{0.0f};
    float yaw_ = 0, yawRate_ = 0, pitch_ = 0;
    Vector3 hands_[2]{{-0.2f, 1.1f, 0.2f}, {0.2f, 1.1f, 0.2f}};
    Vector3 handDrift_[2]{};
    bool clickHeld_ = false;
    int pausedFrames_ = 0;
};

class ArenaSoakTest : public WorldTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ArenaSoakTest, RandomPlayKeepsTheSceneFiniteTheEnemiesCappedAndEndsOnce) {
    MakeRig();
    Random::InitState(GetParam());
    world->LoadSceneNow("SceneCombatArena");
    // The countdown is read when the game starts, at the first frame.
    VRGameManager::Instance()->sessionDuration = kSession;
    const Tarn::arena::ArenaOptions options;
    RandomPlayer player(rig, GetParam());

    std::set<uint64_t> seen;
    const int frames = static_cast<int>(kSoakSeconds / kFrame);
    for (int f = 0; f < frames; ++f) {
        player.Frame();
        Step();
        if (SceneManager::GetActiveScene().Name() != "SceneCombatArena") break;  // the end scene took over
        if (f % 9 != 0) continue;
        int living = 0;
        for (VREnemyAI* enemy : FindObjectsOfType<VREnemyAI>()) {
            seen.insert(enemy->InstanceId());
            if (enemy->currentState != EnemyState::Dead) ++living;
        }
        ASSERT_LE(living, options.maxEnemiesOnScreen) << "frame " << f;
        for (const auto& object : SceneManager::GetActiveScene().Objects())
            ASSERT_TRUE(Finite(object->transform().Position())) << object->name << " at frame " << f;
    }
    EXPECT_LE(seen.size(), static_cast<size_t>(options.totalEnemies));
    EXPECT_GT(seen.size(), 0u) << "the waves came";
    EXPECT_EQ(log.Matching("[DATA SAVED]").size(), 1u);
    const std::string end = SceneManager::GetActiveScene().Name();
    EXPECT_TRUE(end == "SceneArenaVictory" || end == "SceneArenaGameOver") << end;
}

INSTANTIATE_TEST_SUITE_P(Seeds, ArenaSoakTest, ::testing::Values(11u, 2027u));

}  // namespace
}  // namespace tarn::test
