/*
 * Tests a kick from the button press to the damage, in two separate halves. The first fixture
 * builds a body, records the resting thighs and presses keys or controller buttons; the disabled
 * main animator then shows that a kick is running, and the thigh that has left its rest shows
 * which side. The second fixture has no body: a kick hit box sits on a fixed trigger sphere, and
 * enemy colliders are moved onto it, so damage, push and effects come from real trigger events. In
 * both, nothing happens until the world is stepped, so results are read after a step.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/body/VRKickHitBox.h"
#include "game/combat/VRComboManager.h"
#include "game/enemies/VREnemyAI.h"
#include "tests/game/body/BodyRigTest.h"

namespace tarn::test {
namespace {

class KickTest : public BodyRigTest {
protected:
    // The rest rotations are read after one step, so they hold the pose the body has once its
    // components have run a frame. Index 0 is the left thigh and 1 the right; Swung and the checks
    // after a finished kick compare against them.
    void SetUp() override {
        BuildBody();
        Step();
        thighStart[0] = body.main.left.upperLeg->LocalRotation();
        thighStart[1] = body.main.right.upperLeg->LocalRotation();
    }

    bool Swung(bool left) const {
        return !SameRotation((left ? body.main.left : body.main.right).upperLeg->LocalRotation(),
                             thighStart[left ? 0 : 1]);
    }
    // The main animator is off for as long as a kick runs, so its enabled flag serves as the
    // kick's running state.
    bool Kicking() const { return !body.main.animator->enabled(); }
    // Presses for one frame.
    void Press(const std::vector<KeyCode>& keys, bool x = false, bool y = false) {
        // Input is set before the single step and released after it without another one, so the
        // release is first seen on the caller's next step. Both buttons are written even when
        // false, and always on the left controller.
        for (const KeyCode k : keys) SimulatedInput::PressKey(k);
        SimulatedXR::SetFeature(rig.left, CommonUsages::primaryButton, x);
        SimulatedXR::SetFeature(rig.left, CommonUsages::secondaryButton, y);
        Step();
        for (const KeyCode k : keys) SimulatedInput::ReleaseKey(k);
        SimulatedXR::SetFeature(rig.left, CommonUsages::primaryButton, false);
        SimulatedXR::SetFeature(rig.left, CommonUsages::secondaryButton, false);
    }
    // The limit of 200 frames turns a kick that never ends into a failure instead of an endless
    // loop. The assertion returns only from this function, so the calling test still runs on.
    void FinishKick() {
        for (int i = 0; i < 200 && Kicking(); ++i) Step();
        ASSERT_FALSE(Kicking());
    }

    Quaternion thighStart[2];
};

// X and 7 kick left, Y and 8 kick right, and left wins when both sides are pressed in the same
// frame. The cases share one body, so each kick has to finish before the next press or that press
// would be ignored.
TEST_F(KickTest, ButtonsPickTheSide) {
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        bool x, y;
        bool left;
    } cases[] = {
        {"X", {}, true, false, true},
        {"7", {KeyCode::Alpha7}, false, false, true},
        {"Y", {}, false, true, false},
        {"8", {KeyCode::Alpha8}, false, false, false},
        {"X and Y", {}, true, true, true},
        {"7 and 8", {KeyCode::Alpha7, KeyCode::Alpha8}, false, false, true},
    };
    for (const auto& c : cases) {
        Press(c.keys, c.x, c.y);
        EXPECT_TRUE(Kicking()) << c.name;
        EXPECT_TRUE(Swung(c.left)) << c.name;
        EXPECT_FALSE(Swung(!c.left)) << c.name;
        // The mirror follows the main bones.
        const Tarn::BodyAvatarLeg& main = c.left ? body.main.left : body.main.right;
        const Tarn::BodyAvatarLeg& mirror = c.left ? body.mirror.left : body.mirror.right;
        EXPECT_TRUE(SameRotation(mirror.upperLeg->LocalRotation(), main.upperLeg->LocalRotation())) << c.name;
        FinishKick();
        // The last argument of zero asks for an exact return to rest. A remainder left by one kick
        // could otherwise show up as a swung thigh in a later case.
        EXPECT_TRUE(SameRotation(main.upperLeg->LocalRotation(), thighStart[c.left ? 0 : 1], 0.0f)) << c.name;
        EXPECT_TRUE(body.mirror.animator->enabled());
    }
}

TEST_F(KickTest, PressesDuringAKickAreIgnored) {
    Press({KeyCode::Alpha7});
    Step();
    Press({KeyCode::Alpha8});
    Press({}, false, true);
    // Looking at the right thigh in each frame until the left kick ends also catches a press that
    // was stored and acted on late, not just one that took effect at once.
    for (int i = 0; i < 200 && Kicking(); ++i) {
        EXPECT_FALSE(Swung(false));
        Step();
    }
    Press({KeyCode::Alpha8});  // the first press after the kick starts a new one
    EXPECT_TRUE(Swung(false));
}

TEST_F(KickTest, HitWindowRunsFromTheWindUpsEndToJustAfterTheSnap) {
    // At 90 frames a second: four wind-up frames (25/s), then three snap frames (40/s), then 0.05 s.
    Press({KeyCode::Alpha7});
    // Press has already stepped once, so the first sample belongs to the press's own frame. The 20
    // further steps bring the list to 21 samples.
    std::vector<bool> on{body.main.left.kickCollider->enabled()};
    for (int i = 0; i < 20; ++i) {
        Step();
        on.push_back(body.main.left.kickCollider->enabled());
    }
    // Frame 1 is the press.
    for (int frame = 1; frame <= 21; ++frame) {
        // The wind-up fills frames 1 to 4, as 4 x 25/90 is the first multiple past 1. The snap
        // fills 5 to 7 by the same sum with 40/90. The last 0.05 s is 4.5 frames, which keeps the
        // collider on through frame 12.
        const bool expected = frame >= 5 && frame <= 12;
        EXPECT_EQ(on[static_cast<size_t>(frame - 1)], expected) << "frame " << frame;
    }
    // The other foot's collider is looked at only here, after frame 21, and not while the window
    // is open.
    EXPECT_FALSE(body.main.right.kickCollider->enabled());
    EXPECT_TRUE(AllLegWeights(0.0f));
    EXPECT_TRUE(body.main.ik->RaycastFeetPosition);
}

TEST_F(KickTest, PausedKickHoldsItsPose) {
    Press({KeyCode::Alpha8});
    Step();
    // With a time scale of zero, frames go by but no game time does. The 30 steps must therefore
    // leave the kick running and the lower leg exactly where it was.
    Time::SetTimeScale(0.0f);
    const Quaternion held = body.main.right.lowerLeg->LocalRotation();
    Step(30);
    EXPECT_TRUE(Kicking());
    EXPECT_FALSE(body.mirror.animator->enabled());
    EXPECT_TRUE(SameRotation(body.main.right.lowerLeg->LocalRotation(), held, 0.0f));
    // Time has to run again before FinishKick, which would otherwise use up its 200 frames on a
    // kick that cannot advance.
    Time::SetTimeScale(1.0f);
    FinishKick();
    EXPECT_TRUE(SameRotation(body.main.right.upperLeg->LocalRotation(), thighStart[1], 0.0f));
}

TEST_F(KickTest, KickWithoutItsThighIsRefused) {
    // With the left thigh missing, the press must leave the animator on and log the skipped kick
    // once.
    body.kicks->leftUpperLeg_Main = nullptr;
    Press({KeyCode::Alpha7});
    EXPECT_FALSE(Kicking());
    EXPECT_EQ(log.Matching("[KICK MANAGER] Left kick skipped").size(), 1u);
}

// A foot's hit box and enemies walking on a floor, with real triggers.
class KickHitBoxTest : public WorldTest {
protected:
    void SetUp() override {
        // The floor box is 1 m thick and centred at -0.5, so its top is at height 0, where the
        // enemies stand. It comes first because their agents need a nav mesh to stand on.
        ASSERT_TRUE(NavMesh::Build(
            NavMeshBuildSettings{},
            {NavMeshBuildSource::Box(Mat4::TRS(Vector3(0.0f, -0.5f, 0.0f), Quat::Identity(), Vector3(1.0f)),
                                     Vector3(30.0f, 1.0f, 30.0f))}));
        world->BeginBuild(world->ActiveScene());
        GameObject* foot = Make("RightFootKick");
        foot->transform().SetPosition(Vector3(0.0f, 0.5f, 0.0f));
        // Being kinematic, the foot is not moved by gravity or contacts and stays at (0, 0.5, 0),
        // the spot the tests move colliders to.
        foot->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sphere = foot->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.1f;
        hitBox = foot->AddComponent<VRKickHitBox>();
        // The hit box does not get the effect here; a test that looks for sparks assigns it
        // itself.
        spark = Resources::CreateTemplate("Spark");
        world->EndBuild();
        Step();
    }

    struct Enemy {
        VREnemyAI* ai = nullptr;
        NavMeshAgent* agent = nullptr;
        std::vector<BoxCollider*> parts;
    };

    // An enemy standing at `at`; each part is a tagged box of its own.
    Enemy MakeEnemy(const Vector3& at, int parts = 1, const char* partTag = "Enemy") {
        Enemy e;
        GameObject* g = Make("Orc");
        g->tag = "Enemy";
        g->transform().SetPosition(at);
        e.agent = g->AddComponent<NavMeshAgent>();
        e.ai = g->AddComponent<VREnemyAI>();
        e.ai->attacksAlways = true;  // an enemy still coming out of its portal ignores hits
        for (int i = 0; i < parts; ++i) {
            GameObject* part = Make("Part", &g->transform());
            part->tag = partTag;
            // Parts are stacked 0.3 m apart, the same as their size, so neighbours meet without
            // overlapping. The enemy's root gets no collider here, which leaves the parts to be
            // hit.
            part->transform().SetLocalPosition(Vector3(0.0f, 0.5f + 0.3f * static_cast<float>(i), 0.0f));
            auto* box = part->AddComponent<BoxCollider>();
            box->size = Vector3(0.3f);
            e.parts.push_back(box);
        }
        Step();
        return e;
    }

    // Moves the enemy's parts onto the foot (the agent's own position is left alone).
    void Touch(const Enemy& e, const Vector3& where) {
        // All parts land on the same spot. The two steps give physics time to see the overlap and
        // the hit box time to handle it.
        for (BoxCollider* part : e.parts) part->transform().SetPosition(where);
        Step(2);
    }

    static int Sparks() {
        int n = 0;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (t->gameObject().name == "Spark (Clone)") ++n;
        return n;
    }

    VRKickHitBox* hitBox = nullptr;
    GameObject* spark = nullptr;
};

TEST_F(KickHitBoxTest, HitCountsTheComboThenDamagesAndPushesAway) {
    VRComboManager* combo = Make("Combo")->AddComponent<VRComboManager>();
    hitBox->kickSound = AudioClip::Create("kick", 1000, 1, 1000);
    hitBox->kickImpactEffect = spark;
    Step();
    Enemy e = MakeEnemy(Vector3(2.0f, 0.0f, 1.0f));
    const Vector3 touchAt = Vector3(0.25f, 0.5f, 0.0f);  // the box's near face just inside the foot
    Touch(e, touchAt);
    // The kick is already in the multiplier: 25 x 1.1.
    EXPECT_NEAR(e.ai->health, 100.0f - 27.5f, 1e-4f);
    EXPECT_NEAR(combo->damageMultiplier, 1.1f, 1e-5f);
    const Vector3 v = e.agent->velocity();
    EXPECT_NEAR(v.y, 0.0f, 1e-5f);
    // Away from the foot, which is above the enemy's feet: the vertical part is dropped after the
    // direction is made unit length, so the push is a little weaker than 15.
    Vector3 away = Vec3::Normalized(e.ai->transform().Position() - Vector3(0.0f, 0.5f, 0.0f));
    away.y = 0.0f;
    // The agent has braked for the frames since the hit.
    EXPECT_LE(Vec3::Magnitude(v), 15.0f * Vec3::Magnitude(away));
    // From where the enemy was placed the offset is (2, -0.5, 1), 2.29 long with 2.24 of it
    // horizontal, so the push is near 15 x 0.98 = 14.6.
    EXPECT_GT(Vec3::Magnitude(v), 15.0f * Vec3::Magnitude(away) - 0.5f);
    EXPECT_GT(Vec3::Dot(Vec3::Normalized(v), Vec3::Normalized(away)), 0.999f);
    EXPECT_TRUE(e.agent->isStopped());
    EXPECT_EQ(log.Count("<color=yellow>[KICK]</color> Hit Orc! Knockback + Combo applied."), 1);
    ASSERT_EQ(Sparks(), 1);
    // The spark belongs on the box's near face: 0.25 minus half of 0.3 gives x = 0.1, which is
    // also the surface of the foot's sphere.
    for (Transform* t : FindObjectsOfType<Transform>())
        if (t->gameObject().name == "Spark (Clone)")
            ExpectNear(t->Position(), Vector3(0.1f, 0.5f, 0.0f), 1e-4f);
    bool sounded = false;
    for (AudioSource* s : FindObjectsOfType<AudioSource>()) sounded |= s->clip == hitBox->kickSound;
    EXPECT_TRUE(sounded);
    StepSeconds(0.6f);
    EXPECT_FALSE(e.agent->isStopped());  // free again after half a second
}

// Hits are counted per collider and not per enemy, so two parts entering in one touch deal damage
// twice and log twice.
TEST_F(KickHitBoxTest, EveryEnemyColliderIsAHit) {
    Enemy e = MakeEnemy(Vector3(3.0f, 0.0f, 0.0f), 2);
    Touch(e, Vector3(0.0f, 0.5f, 0.0f));
    EXPECT_NEAR(e.ai->health, 50.0f, 1e-4f);  // no combo manager: 25 twice
    EXPECT_EQ(log.Count("<color=yellow>[KICK]</color> Hit Orc! Knockback + Combo applied."), 2);
}

// A hit needs both the tag on the touched object and an enemy on it; each case lacks one of the
// two.
TEST_F(KickHitBoxTest, OthersAreIgnored) {
    hitBox->kickImpactEffect = spark;
    const struct {
        const char* name;
        bool enemyAI;
        const char* tag;
    } cases[] = {{"untagged part", true, "Untagged"}, {"tagged without an enemy", false, "Enemy"}};
    for (const auto& c : cases) {
        GameObject* g = Make("Thing");
        g->tag = c.tag;
        g->transform().SetPosition(Vector3(5.0f, 0.5f, 0.0f));
        g->AddComponent<BoxCollider>()->size = Vector3(0.3f);
        VREnemyAI* ai = c.enemyAI ? g->AddComponent<VREnemyAI>() : nullptr;
        Step();
        // The object starts 5 m away and is moved in after a step, so it enters the trigger the
        // way a real enemy's part does.
        g->transform().SetPosition(Vector3(0.0f, 0.5f, 0.0f));
        Step(2);
        if (ai) {
            EXPECT_EQ(ai->health, 100.0f) << c.name;
        }
        EXPECT_EQ(Sparks(), 0) << c.name;
        EXPECT_TRUE(log.Matching("[KICK]").empty()) << c.name;
        Destroy(g);
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
