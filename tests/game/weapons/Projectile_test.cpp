/*
 * Launches projectiles in a simulated world and reads the outcome from four signs: the target's
 * health, the dealt-damage event, the number of hit effect clones, and whether a Ref to the shot
 * still holds. The fixture builds a shot and gives objects health, and the tests then step time
 * and compare. Two shared rules run through it. Shots are held by Ref because a hit may destroy
 * them, and effects are counted by name over the whole world, so leftovers from an earlier shot
 * would spoil a later count.
 */
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "game/damage/Damageable.h"
#include "game/weapons/Projectile.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/game/weapons/WeaponTest.h"

namespace tarn::test {
namespace {

using Tarn::Damageable;
using Tarn::Projectile;

class ProjectileTest : public WeaponTest {
protected:
    // A projectile at the position looking along forward, moving at the velocity.
    Projectile* Shot(const Vector3& at, const Vector3& forward, const Vector3& velocity, bool withBody = true,
                     const std::function<void(Projectile&)>& setup = {}) {
        // The build bracket holds the component additions and the setup callback together, so
        // values such as MinForceHit are in place before EndBuild. The velocity is set after the
        // bracket, and without a body the velocity argument is ignored.
        GameObject* g = Make("Shot");
        g->transform().SetPositionAndRotation(at, Quat::LookRotation(forward));
        world->BeginBuild(world->ActiveScene());
        g->AddComponent<SphereCollider>()->radius = 0.05f;
        if (withBody) {
            auto* body = g->AddComponent<Rigidbody>();
            body->useGravity = false;
            body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
        }
        auto* p = g->AddComponent<Projectile>();
        p->HitFXPrefab = hitFX;
        if (setup) setup(*p);
        world->EndBuild();
        if (withBody) g->GetComponent<Rigidbody>()->SetVelocity(velocity);
        return p;
    }
    // Health is read after the hits, so the object must outlive them; hence DestroyOnDeath is off.
    Damageable* Target(GameObject& g) {
        auto* d = g.AddComponent<Damageable>();
        d->DestroyOnDeath = false;
        return d;
    }

    GameObject* hitFX = weapons::MakeHitFXTemplate();
};

TEST_F(ProjectileTest, ContactsCountByTriggerAndSpeed) {
    // What counts is the speed along the shot's own forward axis, not its overall speed. In the
    // third case forward is +x and the velocity is 8 along +z, so the speed along forward is 0,
    // below 0.02, and the contact is refused. With a threshold of 0 the same flight counts.
    const struct {
        const char* name;
        bool trigger;
        Vector3 forward, velocity;
        float minForceHit;
        bool counts;
    } cases[] = {
        {"head-on hit", false, {0, 0, 1}, {0, 0, 8}, 0.02f, true},
        {"a trigger is flown through", true, {0, 0, 1}, {0, 0, 8}, 0.02f, false},
        {"sideways flight is too slow along forward", false, {1, 0, 0}, {0, 0, 8}, 0.02f, false},
        {"a zero threshold counts every contact", false, {1, 0, 0}, {0, 0, 8}, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* wall = Box("Wall", {0, 0, 2});
        wall->GetComponent<BoxCollider>()->isTrigger = c.trigger;
        Damageable* health = Target(*wall);
        // The shot goes straight for the wall two units away. At 8 units a second it could cover 4
        // units in the half second stepped below, so there is ample time for a contact.
        Ref<Projectile> shot = Shot({0, 0, 0}, c.forward, c.velocity, true,
                                    [&](Projectile& p) { p.MinForceHit = c.minForceHit; });
        int dealt = 0;
        // The listener holds the local counter by reference, so a shot that survived its case is
        // destroyed before the iteration ends.
        shot->onDealtDamageEvent.AddListener([&] { ++dealt; });
        StepSeconds(0.5f);
        EXPECT_EQ(!shot, c.counts);
        // A counted hit takes 25 from the starting 100, leaving 75.
        EXPECT_FLOAT_EQ(health->Health, c.counts ? 75 : 100);
        EXPECT_EQ(dealt, c.counts ? 1 : 0);
        EXPECT_EQ(CountNamed("HitFX (Clone)"), c.counts ? 1 : 0);
        // A refused contact leaves the shot alive, and it has to go so that the next case starts
        // with an empty lane.
        if (shot) DestroyImmediate(&shot->gameObject());
        DestroyImmediate(wall);
        StepSeconds(12.0f);  // the holes go
    }
}

TEST_F(ProjectileTest, AProjectileWithoutBodyCountsAnyContactAndPushesTheBody) {
    // Here the shot stands still and the other object brings the body. The ball needs about a
    // third of a second for the 2 units at speed 6, so the contact falls within the half second
    // stepped. Since 6 is far below the threshold of 100, the hit shows that the threshold is not
    // applied to a shot without a body.
    Ref<Projectile> shot = Shot({0, 0, 2}, {0, 0, -1}, {}, /*withBody=*/false, [](Projectile& p) {
        p.MinForceHit = 100;  // would refuse any contact of a body
    });
    GameObject* ball = Box("Ball", {0, 0, 0}, Vector3(0.2f), /*withBody=*/true);
    ball->GetComponent<Rigidbody>()->SetVelocity({0, 0, 6});
    StepSeconds(0.5f);
    EXPECT_FALSE(shot);
    EXPECT_EQ(CountNamed("HitFX (Clone)"), 1);
    // The push of AddRigidForce along the shot's forward axis (-z) turned the ball back.
    EXPECT_LT(ball->GetComponent<Rigidbody>()->velocity().z, 0.0f);
}

TEST_F(ProjectileTest, OnlyTheStruckCollidersOwnDamageableCountsAndStickingHitsAgain) {
    // The health sits on the holder while the collider sits on its child, which has no Damageable
    // of its own. The parent staying at 100 shows that a hit does not look up the hierarchy.
    GameObject* holder = Make("Holder");
    Damageable* parentHealth = Target(*holder);
    GameObject* armour = Box("Armour", {0, 0, 2});
    armour->transform().SetParent(&holder->transform());
    GameObject* wall = Box("Wall", {5, 0, 2});
    Damageable* wallHealth = Target(*wall);

    Ref<Projectile> shot =
        Shot({0, 0, 0}, {0, 0, 1}, {0, 0, 8}, true, [](Projectile& p) { p.StickToObject = true; });
    StepSeconds(0.5f);
    ASSERT_TRUE(shot);  // sticking keeps it
    EXPECT_FLOAT_EQ(parentHealth->Health, 100);

    // The same shot is put back at the start with fresh speed for each round, so the wall goes
    // from 100 to 75 and then to 50. This also shows that a shot which has stuck once can still
    // deal damage.
    for (int hit = 1; hit <= 2; ++hit) {
        shot->transform().SetPositionAndRotation({5, 0, 0}, Quat::Identity());
        shot->GetComponent<Rigidbody>()->SetVelocity({0, 0, 8});
        StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(wallHealth->Health, 100 - 25.0f * hit);
    }
}

TEST_F(ProjectileTest, AOneRayBulletWaitsForNormalSpeedThenCastsOnce) {
    GameObject* wall = Box("Wall", {0, 0, 10});
    // Sets the global time scale and leaves it set after returning, so the caller decides when
    // normal speed comes back. The shots get no velocity, so a mark on the wall ten units away can
    // only come from the ray.
    auto mark = [&](float scale) {
        Time::SetTimeScale(scale);
        Ref<Projectile> p = Shot({0, 0, 0}, {0, 0, 1}, {}, true,
                                 [](Projectile& p) { p.ValidLayers = LayerMask::DefaultRaycastLayers; });
        p->MarkAsRaycastBullet();
        return p;
    };

    // Marked at normal speed: the ray is cast inside the call.
    Ref<Projectile> atOnce = mark(1.0f);
    // The flag is already cleared when the call returns, but the object lives on until the next
    // step, which is why it can still be queried here.
    EXPECT_FALSE(atOnce->IsRaycastBullet());
    EXPECT_EQ(CountNamed("HitFX (Clone)"), 1);
    Step();
    EXPECT_FALSE(atOnce);

    // Marked in slow motion: it flies until the first end of frame at scale 1.
    Ref<Projectile> slow = mark(0.5f);
    StepSeconds(0.2f);
    EXPECT_TRUE(slow);
    EXPECT_TRUE(slow->IsRaycastBullet());
    EXPECT_EQ(CountNamed("HitFX (Clone)"), 1);
    Time::SetTimeScale(1.0f);
    Step();
    EXPECT_FALSE(slow);
    EXPECT_EQ(CountNamed("HitFX (Clone)"), 2);
    GameObject* hole = FindNamed("HitFX (Clone)");
    ASSERT_NE(hole, nullptr);
    // The wall's centre is at 10 and its near face half a unit closer, at 9.5. Both holes were
    // cast from the origin along +z, so it does not matter which of the two FindNamed returns.
    EXPECT_NEAR(hole->transform().Position().z, 9.5f, 1e-3f);

    // Deactivated: the routine ends and never removes it.
    Ref<Projectile> parked = mark(0.5f);
    parked->gameObject().SetActive(false);
    Time::SetTimeScale(1.0f);
    Step(3);
    EXPECT_TRUE(parked);
    EXPECT_TRUE(parked->IsRaycastBullet());
    (void)wall;
}

TEST_F(ProjectileTest, AGuidedProjectileTurnsTowardTheMuzzleUnderThrust) {
    GameObject* muzzle = Make("Muzzle");
    muzzle->transform().SetRotation(Quat::Euler(0, 90, 0));  // pointing along +x
    Ref<Projectile> missile = Shot({0, 0, 0}, {0, 0, 1}, {0, 0, 5});
    // Marking drops the launch speed of 5 to zero, so the speed measured later comes from the
    // thrust alone.
    missile->MarkAsLaserGuided(&muzzle->transform());
    EXPECT_TRUE(missile->IsLaserGuided);
    EXPECT_EQ(missile->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
    StepSeconds(1.0f);
    const Vector3 forward = missile->transform().Forward();
    EXPECT_GT(forward.x, 0.3f);  // turned toward +x
    EXPECT_GT(glm::length(missile->GetComponent<Rigidbody>()->velocity()), 0.5f);

    // Losing the muzzle takes away the steering but not the drive: the heading must stay as it was
    // at this moment while the speed goes on rising.
    DestroyImmediate(muzzle);
    const Quaternion held = missile->transform().Rotation();
    const float speed = glm::length(missile->GetComponent<Rigidbody>()->velocity());
    StepSeconds(0.5f);
    EXPECT_NEAR(glm::dot(missile->transform().Forward(), held * Vector3(0, 0, 1)), 1.0f, 1e-3f);
    EXPECT_GT(glm::length(missile->GetComponent<Rigidbody>()->velocity()), speed);  // still thrusting
}

TEST_F(ProjectileTest, TheLauncherSendsCopiesOffAndRefusesWhatItCannotLaunch) {
    GameObject* muzzle = Make("Muzzle");
    muzzle->transform().SetPositionAndRotation({0, 1, 0}, Quat::Euler(0, 90, 0));
    GameObject* round = weapons::MakeProjectileTemplate(hitFX);
    GameObject* brick = Resources::CreateTemplate("Brick");
    brick->AddComponent<BoxCollider>();

    world->BeginBuild(world->ActiveScene());
    auto* launcher = Make("Launcher")->AddComponent<Tarn::ProjectileLauncher>();
    launcher->ProjectileForce = 12;
    // With a sound assigned, a refused launch can also be recognised by the absence of a temporary
    // audio object.
    launcher->LaunchSound = AudioClip::Create("Launch", 44100, 1, 44100);
    world->EndBuild();
    // The initial force is the value present when the build closed, 12. SetForce changes the
    // current force and leaves this one alone.
    EXPECT_FLOAT_EQ(launcher->GetInitialProjectileForce(), 12);
    launcher->SetForce(20);
    EXPECT_FLOAT_EQ(launcher->GetInitialProjectileForce(), 12);

    EXPECT_EQ(launcher->ShootProjectile(5), nullptr);  // no muzzle, no template
    launcher->MuzzleTransform = &muzzle->transform();
    EXPECT_EQ(launcher->ShootProjectile(5), nullptr);
    // The brick has a collider but no body. Launching it twice must give null both times, log a
    // single warning and leave neither a clone nor a sound behind.
    launcher->ProjectileObject = brick;
    EXPECT_EQ(launcher->ShootProjectile(5), nullptr);
    EXPECT_EQ(launcher->ShootProjectile(5), nullptr);
    EXPECT_EQ(log.Count("The launcher's projectile has no rigid body and cannot be launched"), 1);
    EXPECT_EQ(CountNamed("Brick (Clone)"), 0);
    EXPECT_EQ(CountNamed("SpatialAudio - Temp"), 0);

    launcher->ProjectileObject = round;
    GameObject* copy = launcher->ShootProjectile(5);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->tag, "Projectile");
    EXPECT_NEAR(glm::length(copy->transform().Position() - Vector3(0, 1, 0)), 0.0f, 1e-5f);
    const Vector3 v = copy->GetComponent<Rigidbody>()->velocity();
    // The argument, not the stored force of 20, sets the speed. The muzzle is turned 90 degrees
    // about y, so its forward is +x and the 5 shows up in v.x, before a single step has run.
    EXPECT_NEAR(v.x, 5.0f, 1e-4f);
    EXPECT_EQ(CountNamed("SpatialAudio - Temp"), 1);
    launcher->ShootProjectile();
    EXPECT_EQ(CountNamed("PistolBullet (Clone)"), 2);
}

}  // namespace
}  // namespace tarn::test
