/*
 * Tests a sword whose blade length is the blade object's local y scale, driven by the trigger, the
 * B button and a ray that cuts the blade at a surface. Sword builds the hilt, Hold then puts it in
 * a right hand, and StepChecked advances the world while checking the blade's visibility in each
 * frame. Lengths are compared after enough frames for the gradual growth to settle.
 */
#include "game/combat/LaserSword.h"
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleSystem.h"
#include "tests/game/combat/StrikeTest.h"

namespace tarn::test {

namespace {

using Tarn::LaserSword;

const Vector3 kHilt(0.3f, 1.0f, 0.3f);

class LaserSwordTest : public StrikeTest {
protected:
    // A hilt with a retracted blade, a ray start pointing up, sparks under a holder and a hum.
    LaserSword* Sword(bool withBlade = true) {
        world->BeginBuild(world->ActiveScene());
        GameObject* hilt = Make("Hilt");
        hilt->transform().SetPosition(kHilt);
        // Without gravity a sword that nobody holds stays in place, which keeps its ray still in
        // the surface test.
        hilt->AddComponent<Rigidbody>()->useGravity = false;
        hilt->AddComponent<BoxCollider>()->size = Vector3(0.04f, 0.2f, 0.04f);
        hilt->AddComponent<Tarn::Grabbable>();
        auto* sword = hilt->AddComponent<LaserSword>();
        sword->LaserCollision = 1 << 0;
        sword->CollisionAudio = hilt->AddComponent<AudioSource>();
        if (withBlade) {
            GameObject* blade = Make("Blade", &hilt->transform());
            blade->transform().SetLocalScale(Vector3(1.0f, 0.0f, 1.0f));
            blade->SetActive(false);
            sword->BladeTransform = &blade->transform();
            GameObject* rayStart = Make("RayStart", &hilt->transform());
            rayStart->transform().SetLocalPosition(Vector3(0.0f, 0.11f, 0.0f));  // clear of the hilt
            sword->RaycastTransform = &rayStart->transform();
            GameObject* holder = Make("SparkHolder", &hilt->transform());
            sword->CollisionParticle = Make("Sparks", &holder->transform())->AddComponent<ParticleSystem>();
        }
        world->EndBuild();
        Step();
        return sword;
    }

    // The sword must have been built and stepped first. The hand is posed at the hilt with its
    // grip closed, and the grab is then called directly. Tests that change the trigger later keep
    // the grip at 0.9, because opening it lets go.
    Tarn::Grabber* Hold(LaserSword& sword) {
        Hand({.right = true});
        Pose(true, kHilt);
        Shape(true, 0.9f, 0.0f);
        Step(2);
        auto* grabber = GameObject::Find("RightHand")->GetComponent<Tarn::Grabber>();
        grabber->GrabGrabbable(sword.grabbable.Get());
        Step();
        EXPECT_TRUE(sword.grabbable->BeingHeld);
        return grabber;
    }

    static float BladeLength(const LaserSword& sword) { return sword.BladeTransform->LocalScale().y; }

    // Steps frames and checks every one: the blade object shows exactly while it is 1 % out.
    void StepChecked(LaserSword& sword, int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            EXPECT_EQ(sword.BladeTransform->gameObject().ActiveSelf(), BladeLength(sword) >= 0.01f)
                << BladeLength(sword);
        }
    }
    // The extra step with the button up makes the next call count as a new press.
    void PressB() {
        SimulatedXR::SetFeature(rig.right, CommonUsages::secondaryButton, true);
        Step();
        SimulatedXR::SetFeature(rig.right, CommonUsages::secondaryButton, false);
        Step();
    }
};

// The limit itself is not enough: 0.2 leaves the blade in and 0.21 extends it.
TEST_F(LaserSwordTest, TriggerAboveAFifthExtendsTheBlade) {
    LaserSword* sword = Sword();
    Hold(*sword);
    const struct {
        float trigger;
        bool on;
    } cases[] = {{0.2f, false}, {0.21f, true}, {0.0f, false}, {1.0f, true}};
    for (const auto& c : cases) {
        Shape(true, 0.9f, c.trigger);
        StepChecked(*sword, 90);
        EXPECT_EQ(sword->BladeEnabled, c.on) << c.trigger;
        EXPECT_NEAR(BladeLength(*sword), c.on ? 1.0f : 0.0f, 1e-3f) << c.trigger;
    }
}

TEST_F(LaserSwordTest, BLocksTheBladeOutEvenAfterRelease) {
    LaserSword* sword = Sword();
    Hold(*sword);
    PressB();
    // A growing blade covers a ninth of the remaining way per frame at 90 frames a second. After
    // 60 frames about 0.00085 is left, just under the tolerance of 0.001, so a much shorter wait
    // would fail.
    StepChecked(*sword, 60);
    // The lock is kept apart from BladeEnabled, which stays false while the blade is out.
    EXPECT_FALSE(sword->BladeEnabled);
    EXPECT_NEAR(BladeLength(*sword), 1.0f, 1e-3f);
    PressB();
    StepChecked(*sword, 60);
    EXPECT_NEAR(BladeLength(*sword), 0.0f, 1e-3f);

    PressB();
    Shape(true, 0.0f, 0.0f);  // let go
    StepChecked(*sword, 90);
    EXPECT_FALSE(sword->grabbable->BeingHeld);
    EXPECT_NEAR(BladeLength(*sword), 1.0f, 1e-3f);
    PressB();  // B means nothing to a sword nobody holds
    StepChecked(*sword, 30);
    EXPECT_NEAR(BladeLength(*sword), 1.0f, 1e-3f);
}

TEST_F(LaserSwordTest, SurfaceCutsTheBladeAndItGrowsBackOnceFree) {
    LaserSword* sword = Sword();
    // The flag is set directly, so no hand is needed that could move the sword.
    sword->BladeEnabled = true;
    StepChecked(*sword, 90);
    ASSERT_NEAR(BladeLength(*sword), 1.0f, 1e-3f);
    // A ball whose surface lies 0.3 m up the ray; the sword hangs still.
    const Vector3 start = sword->RaycastTransform->Position();
    const Vector3 up = sword->RaycastTransform->Up();
    world->BeginBuild(world->ActiveScene());
    GameObject* wall = Make("Wall");
    wall->transform().SetPosition(start + up * 0.5f);
    wall->AddComponent<SphereCollider>()->radius = 0.2f;
    world->EndBuild();
    // The cut has to be there within three frames, while growing back is gradual.
    StepChecked(*sword, 3);

    EXPECT_TRUE(sword->Colliding);
    EXPECT_NEAR(BladeLength(*sword), 0.3f, 1e-3f);
    // The sparks' parent is what gets moved and turned to the surface, not the particle object
    // itself.
    const Transform& holder = *sword->CollisionParticle->transform().Parent();
    EXPECT_NEAR(Vec3::Distance(holder.Position(), start + up * 0.3f), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(holder.Up(), -up), 1.0f, 1e-3f);  // out of the surface
    EXPECT_TRUE(sword->CollisionParticle->IsPlaying());
    EXPECT_FLOAT_EQ(sword->CollisionAudio->pitch, 2.0f);

    Destroy(wall);
    Step();  // the wall goes at the end of this frame
    StepChecked(*sword, 1);
    EXPECT_FALSE(sword->Colliding);
    // One free frame closes 10 x kFrame of the 0.7 that is missing, so at 90 frames a second the
    // blade reaches about 0.378.
    EXPECT_NEAR(BladeLength(*sword), 0.3f + 0.7f * (10.0f * kFrame), 1e-3f);
    EXPECT_FALSE(sword->CollisionParticle->IsPlaying());
    EXPECT_FLOAT_EQ(sword->CollisionAudio->pitch, 1.0f);
}

TEST_F(LaserSwordTest, HiltWithoutBladeWarnsOnceAndKeepsWorking) {
    LaserSword* sword = Sword(/*withBlade=*/false);
    Hold(*sword);
    Shape(true, 0.9f, 1.0f);
    // Plain steps are used because StepChecked reads the blade, which this hilt lacks. The trigger
    // still sets the flag, and the warning must not repeat in each frame.
    Step(30);
    EXPECT_TRUE(sword->BladeEnabled);
    EXPECT_FALSE(sword->Colliding);
    int warnings = 0;
    for (const LogLine& line : log.Lines())
        if (line.level == LogLevel::Warning && line.text.find("LaserSword") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
}  // namespace tarn::test
