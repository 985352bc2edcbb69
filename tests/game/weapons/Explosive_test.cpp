/*
 * Sets off an Explosive among free bodies and checks its two passes: damage inside the DoExplosion
 * call, and a push that waits for a physics step. The order in a test is therefore Settle,
 * DoExplosion, damage checks, Passes, speed checks. Gravity is off, so a body's speed can be read
 * as the effect of the blast. The last two tests follow the delay with which one explosive sets
 * off another.
 */
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/damage/Damageable.h"
#include "game/weapons/Explosive.h"
#include "scenes/weapons/RevolverTemplates.h"
#include "tests/game/weapons/WeaponTest.h"

namespace tarn::test {
namespace {

using Tarn::Damageable;
using Tarn::Explosive;

class ExplosiveTest : public WeaponTest {
protected:
    void SetUp() override {
        WeaponTest::SetUp();
        Physics::SetGravity(Vector3(0.0f));  // what moves was pushed
        bomb = Make("Bomb")->AddComponent<Explosive>();
        // Targets start at a health of 100, so each hit shows as a step of 10.
        bomb->ExplosionDamage = 10;
    }
    // A free body with `colliders` unit boxes and, when asked, a Damageable.
    GameObject* Target(const char* name, const Vector3& at, bool damageable = true, int colliders = 1) {
        GameObject* g = Make(name);
        g->transform().SetPosition(at);
        // The boxes share one place and one body, so a target with two colliders is met twice by
        // the same blast at the same distance.
        for (int i = 0; i < colliders; ++i) g->AddComponent<BoxCollider>()->size = Vector3(0.2f);
        g->AddComponent<Rigidbody>();
        if (damageable) g->AddComponent<Damageable>();
        return g;
    }
    static float Health(const GameObject* g) { return g->GetComponent<Damageable>()->Health; }
    static float Speed(const GameObject* g) {
        return Vec3::Magnitude(g->GetComponent<Rigidbody>()->velocity());
    }
    void Settle() { Step(2); }  // the bodies enter the physics world
    // The force pass after the next physics step, and the step that applies its force.
    void Passes() { Step(5); }

    Explosive* bomb = nullptr;
};

TEST_F(ExplosiveTest, DamageOncePerColliderNowAndAPushPerColliderOnItsBodyAStepLater) {
    GameObject* one = Target("One", {2, 0, 0});
    GameObject* two = Target("Two", {-2, 0, 0}, true, /*colliders=*/2);
    GameObject* far = Target("Far", {0, 9, 0});
    GameObject* trigger = Make("Trigger");
    trigger->transform().SetPosition({0, 2, 0});
    trigger->AddComponent<SphereCollider>()->isTrigger = true;
    trigger->AddComponent<Damageable>();
    Settle();

    bomb->DoExplosion();
    EXPECT_FLOAT_EQ(Health(one), 90);
    // Two colliders take 10 each: 100 - 2 * 10 = 80.
    EXPECT_FLOAT_EQ(Health(two), 80);
    EXPECT_FLOAT_EQ(Health(far), 100);
    EXPECT_FLOAT_EQ(Health(trigger), 90);  // triggers count
    EXPECT_FLOAT_EQ(Speed(one), 0);        // the push waits for the physics step

    Passes();
    EXPECT_GT(Speed(one), 0.01f);
    // The same count holds for the push: two colliders at the same distance give twice the speed,
    // within 2 % of the single one's.
    EXPECT_NEAR(Speed(two), 2 * Speed(one), 0.02f * Speed(one));
    EXPECT_LT(two->GetComponent<Rigidbody>()->velocity().x, 0);  // outward
    EXPECT_FLOAT_EQ(Speed(far), 0);
}

TEST_F(ExplosiveTest, WithoutDamageItOnlyPushesAndAChildColliderNeitherFindsNorPushesItsParent) {
    bomb->ExplosionDamage = 0;
    GameObject* pushed = Target("Pushed", {2, 0, 0});
    GameObject* parent = Make("Parent");
    parent->transform().SetPosition({-2, 0, 0});
    parent->AddComponent<Rigidbody>();
    parent->AddComponent<Damageable>();
    // The only collider is on the child, while the body and the Damageable are on the parent. The
    // blast looks on the collider's own object, so neither is reached.
    Make("Child", &parent->transform())->AddComponent<BoxCollider>()->size = Vector3(0.2f);
    Settle();

    bomb->DoExplosion();
    Passes();
    EXPECT_FLOAT_EQ(Health(pushed), 100);
    EXPECT_GT(Speed(pushed), 0.01f);
    EXPECT_FLOAT_EQ(Health(parent), 100);
    EXPECT_FLOAT_EQ(Speed(parent), 0);

    // With no damage set, the parent's full health above proves nothing about the lookup; a second
    // blast with damage does.
    bomb->ExplosionDamage = 10;
    bomb->DoExplosion();
    EXPECT_FLOAT_EQ(Health(parent), 100);  // the Damageable sits on the parent
}

TEST_F(ExplosiveTest, TheForcePassIsAroundWhereTheBombIsAtThePhysicsStep) {
    GameObject* before = Target("Before", {2, 0, 0});
    GameObject* after = Target("After", {20, 0, 0});
    Settle();
    bomb->DoExplosion();
    // The bomb is now 16 from "Before" and 2 from "After", the reverse of the damage pass, where
    // they were 2 and 18 away. Each target therefore gets just one of the two effects.
    bomb->transform().SetPosition({18, 0, 0});  // moved between the passes
    Passes();
    EXPECT_FLOAT_EQ(Health(before), 90);
    EXPECT_FLOAT_EQ(Speed(before), 0);
    EXPECT_FLOAT_EQ(Health(after), 100);  // pushed without damage
    EXPECT_GT(Speed(after), 0.01f);
}

TEST_F(ExplosiveTest, AnotherExplosiveTakesItsDamageATenthOfASecondLater) {
    GameObject* other = Target("Other", {2, 0, 0});
    other->AddComponent<Explosive>();
    Settle();
    bomb->DoExplosion();
    EXPECT_FLOAT_EQ(Health(other), 100);
    // The checks fall two frames before the tenth of a second and, after three more frames, one
    // frame past it.
    StepSeconds(0.1f - 2 * kFrame);
    EXPECT_FLOAT_EQ(Health(other), 100);
    StepSeconds(3 * kFrame);
    EXPECT_FLOAT_EQ(Health(other), 90);
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Health(other), 90);  // once
}

TEST_F(ExplosiveTest, ThreeBarrelsThreeMetresApartGoOffATenthOfASecondApart) {
    std::vector<GameObject*> barrels;
    // The listeners write here by reference, so it has to outlive the steps that set off the
    // barrels.
    std::vector<float> deaths;
    for (int i = 0; i < 3; ++i) {
        world->BeginBuild(world->ActiveScene());
        GameObject* barrel = Make("Barrel");
        barrel->transform().SetPosition({10.0f + 3.0f * static_cast<float>(i), 0, 0});
        weapons::MakeExplosiveBarrel(*barrel);
        world->EndBuild();
        barrel->GetComponent<Damageable>()->onDestroyed.AddListener(
            [&deaths] { deaths.push_back(Time::GameTime()); });
        barrels.push_back(barrel);
    }
    Settle();
    const float start = Time::GameTime();
    barrels[0]->GetComponent<Damageable>()->DealDamage(100);
    StepSeconds(0.5f);
    ASSERT_EQ(deaths.size(), 3u);
    // The first barrel dies inside the DealDamage call, before time moves on.
    EXPECT_FLOAT_EQ(deaths[0], start);
    EXPECT_NEAR(deaths[1] - deaths[0], 0.1f, kFrame + 1e-4f);
    EXPECT_NEAR(deaths[2] - deaths[1], 0.1f, kFrame + 1e-4f);
    // Had the first blast reached the third barrel 6 m away, both others would die about 0.1 s
    // after it. A gap above 0.15 s shows that the second barrel passed it on.
    EXPECT_GT(deaths[2] - deaths[0], 0.15f);
}

}  // namespace
}  // namespace tarn::test
