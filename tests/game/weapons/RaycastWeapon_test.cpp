/*
 * Feeds the gun lists of trigger values, one per frame, and checks what it does through counters
 * for shots, empty clicks, hits and damage dealt, together with the sounds, haptics and objects it
 * leaves in the world. The counters run on through a test, so a test that measures a second
 * stretch either resets them or expects the running total. A leading 0 in a list re-arms the
 * trigger after an earlier pull. The time scale is global and decides both the firing interval
 * used and whether a shot is a ray or a projectile.
 */
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/RaycastWeapon.h"
#include "game/weapons/WeaponSlide.h"
#include "scenes/weapons/WeaponTemplates.h"
#include "tests/game/weapons/GunTest.h"

namespace tarn::test {
namespace {

using Tarn::FiringType;

TEST_F(GunTest, TheTriggerFiresPastThreeQuartersAndReArmsAtHalf) {
    // Both limits are inclusive. In the third list 0.8 fires, 0.5 re-arms and 0.75 fires again,
    // giving 2. In the second, 0.6 and 0.74 lie between the limits, so the closing 0.9 finds the
    // trigger still spent. Automatic fire needs no re-arming, but 0.6 is too weak to fire, hence 3
    // shots from 4 frames.
    const struct {
        const char* name;
        FiringType firing;
        std::vector<float> pulls;
        int shots;
    } cases[] = {
        {"one shot per pull", FiringType::Semi, {0.8f, 0.8f, 0.8f}, 1},
        {"between half and three quarters nothing changes", FiringType::Semi, {0.8f, 0.6f, 0.74f, 0.9f}, 1},
        {"half re-arms", FiringType::Semi, {0.8f, 0.5f, 0.75f}, 2},
        {"values past one count as one", FiringType::Semi, {1.7f, -1.0f, 1.2f}, 2},
        {"automatic fires every frame at rate zero", FiringType::Automatic, {0.8f, 0.8f, 0.6f, 0.8f}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Releasing the trigger before the counter is cleared re-arms the gun, so a pull left over
        // from the previous case cannot swallow the first shot of this one.
        Pull({0.0f});
        shots = 0;
        gun->FiringMethod = c.firing;
        Pull(c.pulls);
        EXPECT_EQ(shots, c.shots);
    }
    // The trigger model eases toward 15 degrees at full pull.
    Pull(std::vector<float>(200, 1.0f));
    EXPECT_NEAR(gun->TriggerTransform->LocalEulerAngles().x, 15.0f, 1e-2f);
    // A rotation set from elsewhere is where the next frame eases from, toward rest when released.
    gun->TriggerTransform->SetLocalEulerAngles(Vector3(-30.0f, 0.0f, 0.0f));
    Pull({0.0f});
    float x = gun->TriggerTransform->LocalEulerAngles().x;
    // Angles are read back from 0 up to 360, so -15 arrives as 345 and has to be brought back
    // before comparing. A result strictly between -30 and 0 means the model moved toward rest
    // without jumping there.
    if (x > 180.0f) x -= 360.0f;
    EXPECT_GT(x, -30.0f);
    EXPECT_LT(x, 0.0f);
}

TEST_F(GunTest, AnAutomaticGunKeepsItsRateInNormalAndSlowTime) {
    gun->FiringMethod = FiringType::Automatic;
    // The rates are intervals in seconds of game time between shots, not shots per second.
    gun->FiringRate = 0.5f;
    gun->SlowMoRateOfFire = 0.25f;
    gun->ProjectilePrefab = nullptr;
    // An interval that has passed exactly is long enough. At scale 1 a frame lasts 0.25 s, so the
    // 0.5 s interval allows shots on frames 1, 3, 5 and 7. At scale 0.5 a frame lasts 0.125 s of
    // game time and the 0.25 s interval picks the same frames. If equality did not count, both
    // cases would give 3.
    const struct {
        float scale;
        int frames;  // of 0.25 s real time
        int shots;
    } cases[] = {
        {1.0f, 8, 4},  // 2 s of game time at one shot per 0.5 s, the interval passing exactly
        {0.5f, 8, 4},  // 1 s of game time at one shot per 0.25 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        Pull({0.0f}, 0.25f);
        Time::SetTimeScale(c.scale);
        Pull({0.0f, 0.0f}, 0.25f);  // the last shot lies further back than any interval
        shots = 0;
        Pull(std::vector<float>(c.frames, 1.0f), 0.25f);
        EXPECT_EQ(shots, c.shots);
        // Normal speed has to be back before the next case sends its first release.
        Time::SetTimeScale(1.0f);
    }
}

TEST_F(GunTest, AnEmptyGunClicksOncePerPull) {
    // Nothing has been chambered, so requiring a chambered round makes the gun count as empty.
    gun->MustChamberRounds = true;
    gun->FiringMethod = FiringType::Automatic;
    Pull({0.9f, 0.9f, 0.9f});
    EXPECT_EQ(emptyEvents, 1);
    EXPECT_EQ(Sounds("PistolEmpty").size(), 1u);
    // Falling to 0.6 does not re-arm the click, just as it does not re-arm a shot; the later drop
    // to 0.4 does.
    Pull({0.6f, 0.9f});
    EXPECT_EQ(emptyEvents, 1);
    Pull({0.4f, 0.9f});
    EXPECT_EQ(emptyEvents, 2);
    EXPECT_EQ(shots, 0);
}

TEST_F(GunTest, ALockedSlideOrTheSafetyStopsTheShot) {
    Pull({0.0f, 0.9f, 0.0f});
    ASSERT_EQ(shots, 1);
    // A refused shot must leave this time untouched, since the firing interval and the recoil are
    // measured from it.
    const float last = gun->GetLastShotTime();
    StepSeconds(1.0f);

    auto* slide = gun->GetComponentInChildren<Tarn::WeaponSlide>();
    slide->LockedBack = true;
    gun->FiringMethod = FiringType::Automatic;
    // A locked slide differs from an empty gun: it clicks on both held frames, at half spatial
    // blend, and does not raise the empty event.
    Pull({0.9f, 0.9f});
    std::vector<AudioSource*> clicks = Sounds("PistolEmpty");
    ASSERT_EQ(clicks.size(), 2u);  // every frame while held
    EXPECT_FLOAT_EQ(clicks[0]->spatialBlend, 0.5f);
    EXPECT_EQ(emptyEvents, 0);
    EXPECT_EQ(shots, 1);
    EXPECT_FLOAT_EQ(gun->GetLastShotTime(), last);

    slide->LockedBack = false;
    gun->SafetyOn = true;
    // The wait lets the two clicks from the locked slide end. Otherwise they would be found by the
    // check below that the safety makes no sound.
    StepSeconds(1.0f);
    Pull({0.0f, 0.9f, 0.9f});
    EXPECT_EQ(shots, 1);
    EXPECT_TRUE(Sounds("PistolEmpty").empty());
    EXPECT_TRUE(Sounds("PistolShot").empty());
}

TEST_F(GunTest, AMissStillSoundsVibratesFlashesAndThrowsACasing) {
    // Drops earlier records, so the amplitude list further down holds just this shot and its
    // casing.
    SimulatedXR::ClearHaptics();
    Pull({0.9f});
    ASSERT_EQ(shots, 1);
    std::vector<AudioSource*> bangs = Sounds("PistolShot");
    ASSERT_EQ(bangs.size(), 1u);
    EXPECT_FLOAT_EQ(bangs[0]->spatialBlend, 1.0f);
    EXPECT_FLOAT_EQ(bangs[0]->volume, 0.75f);
    EXPECT_EQ(hitEvents, 0);
    EXPECT_EQ(CountNamed("HitFX (Clone)"), 0);
    GameObject* flash = gun->MuzzleFlashObject;
    EXPECT_TRUE(flash->ActiveSelf());
    EXPECT_EQ(CountNamed("BulletCasing (Clone)"), 0);

    // The casing follows the shot with a short delay: it is absent right after the pull and
    // present 0.06 s later. The waits then add up to 0.12 s, between the flash's two stages, and
    // to 0.16 s, after its end.
    StepSeconds(0.06f);
    EXPECT_EQ(CountNamed("BulletCasing (Clone)"), 1);
    EXPECT_TRUE(flash->ActiveSelf());
    StepSeconds(0.06f);  // past 0.075 s: rescaled, still shown
    EXPECT_TRUE(flash->ActiveSelf());
    const float s = flash->transform().LocalScale().x;
    EXPECT_GE(s, 0.75f);
    EXPECT_LE(s, 1.5f);
    StepSeconds(0.04f);  // past 0.15 s
    EXPECT_FALSE(flash->ActiveSelf());

    std::vector<float> amplitudes;
    for (const HapticRecord& h : SimulatedXR::Haptics())
        if (!h.stop) amplitudes.push_back(h.amplitude);
    EXPECT_EQ(amplitudes, (std::vector<float>{0.2f, 0.1f}));  // the shot, then the casing
    StepSeconds(5.0f);
    EXPECT_EQ(CountNamed("BulletCasing (Clone)"), 0);
}

TEST_F(GunTest, AHitPushesTheBodyOfTheParentAndDamagesTheCollidersOwnHealth) {
    // The gun is moved to the origin so that its shot along +z meets the panel at z 5.
    gun->transform().SetPosition({0, 0, 0});
    GameObject* crate = Make("Crate");
    crate->transform().SetPosition({0, 0, 5});
    auto* body = crate->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* crateHealth = crate->AddComponent<Tarn::Damageable>();
    // The collider and one health belong to the child, the body and another health to the parent.
    // A single hit must split accordingly: 25 damage to the panel, the push to the crate's body,
    // and nothing off the crate's own 100.
    GameObject* panel = Box("Panel", {0, 0, 5}, Vector3(2.0f));
    panel->transform().SetParent(&crate->transform());
    auto* panelHealth = panel->AddComponent<Tarn::Damageable>();
    panelHealth->DestroyOnDeath = false;
    Step();

    Pull({0.9f});
    EXPECT_EQ(hitEvents, 1);
    EXPECT_EQ(dealt, (std::vector<float>{25.0f}));
    EXPECT_FLOAT_EQ(panelHealth->Health, 75);
    EXPECT_FLOAT_EQ(crateHealth->Health, 100);
    GameObject* hole = FindNamed("HitFX (Clone)");
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(panel->transform().ChildCount(), 1);  // the decal sticks to the panel
    // The push shows up in the velocity once physics has run, so a few steps come first.
    Step(3);
    EXPECT_GT(body->velocity().z, 0.1f);  // pushed along the shot

    // A wall on a layer the gun does not see is shot through.
    hitEvents = 0;
    // The mask holds layer 8 alone, which leaves the panel out. The shot is still counted, but
    // without a hit event.
    gun->ValidLayers = 1 << 8;
    Pull({0.0f, 0.9f});
    EXPECT_EQ(hitEvents, 0);
    EXPECT_EQ(shots, 2);
}

TEST_F(GunTest, RecoilKicksTheGunAndSoftensTheGripOnlyWhenThereIsAForce) {
    auto* body = gun->GetComponent<Rigidbody>();
    const Tarn::Grabbable* held = gun->grabbable;
    const float springBefore = held->requestSpringTime();
    // The first shot is the control: with no recoil force set, the body must stay exactly at rest
    // and the grip's spring time must not change.
    Pull({0.9f});
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));
    EXPECT_EQ(held->requestSpringTime(), springBefore);  // no spring asked for

    // The force turns with the gun. Backward is -z in its own axes, and after the 90 degree turn
    // about y that becomes -x in the world, where the velocity is checked.
    gun->RecoilForce = Vector3(0, 0, -1);
    gun->RecoilDuration = 0.5f;
    gun->transform().SetRotation(Quat::Euler(0, 90, 0));  // the muzzle looks along +x
    Pull({0.0f, 0.9f});
    EXPECT_EQ(shots, 2);
    EXPECT_LT(body->velocity().x, -0.5f);
    // The grip is softened until the recoil duration has run out, counted from the time of the
    // shot.
    EXPECT_NEAR(held->requestSpringTime(), gun->GetLastShotTime() + 0.5f, 1e-4f);
}

TEST_F(GunTest, ASlowMotionShotFiresAProjectileInsteadOfARay) {
    Box("Wall", {0, 0, 50});  // beyond the ray, so only a projectile could reach it
    gun->MaxRange = 100;
    gun->SlowMoRateOfFire = 0;
    Time::SetTimeScale(0.5f);
    Pull({0.9f}, 0.05f);
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(hitEvents, 0);
    GameObject* round = FindNamed("PistolBullet (Clone)");
    ASSERT_NE(round, nullptr);
    Ref<GameObject> roundRef = round;
    // The round keeps its raycast mark because the time scale stays at 0.5, and the ray is cast
    // only at normal speed.
    EXPECT_TRUE(round->GetComponent<Tarn::Projectile>()->IsRaycastBullet());
    EXPECT_NEAR(round->GetComponent<Rigidbody>()->velocity().z, 10.0f, 1e-3f);
    // 420 frames of 0.1 s at half speed make 21 s of game time, by which the round must be gone.
    Pull(std::vector<float>(420, 0.0f), 0.1f);  // 21 s of game time
    EXPECT_FALSE(roundRef);
    EXPECT_EQ(hitEvents, 0);
    EXPECT_TRUE(dealt.empty());
}

TEST_F(GunTest, MissingSceneDataIsWarnedOnceAndSkipped) {
    gun->MuzzlePointTransform = nullptr;
    // Two separate pulls, so the single warning proves that it is not repeated for each attempt.
    Pull({0.9f, 0.0f, 0.9f});
    EXPECT_EQ(shots, 0);
    EXPECT_TRUE(Sounds("PistolShot").empty());
    EXPECT_EQ(log.Count("The weapon has no muzzle point and cannot fire"), 1);

    gun->MuzzlePointTransform = &gun->transform();
    gun->EjectPointTransform = nullptr;
    // A missing eject point costs the casing but not the shot: both pulls count.
    Pull({0.0f, 0.9f, 0.0f, 0.9f});
    StepSeconds(0.1f);
    EXPECT_EQ(shots, 2);
    EXPECT_EQ(CountNamed("BulletCasing (Clone)"), 0);
    EXPECT_EQ(log.Count("The weapon has a casing but no eject point; no casing is thrown out"), 1);
}

}  // namespace
}  // namespace tarn::test
