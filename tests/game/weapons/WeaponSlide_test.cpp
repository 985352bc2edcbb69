/*
 * Checks the slide of a gun by pulling it with a simulated left hand, firing the gun, locking it
 * and raising teleport events, while the right hand holds the gun. The results are the slide's
 * local z, the number of charge events and the sounds played. The fixture hooks into the gun's
 * construction to prepare the slide, and its charge counter is tied to one gun, so a test that
 * builds a new gun must attach it again. A derived fixture gives the slide a body of its own, and
 * the last test does without the gun fixture.
 */
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/rig/PlayerTeleport.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/MagazineEjector.h"
#include "game/weapons/WeaponSlide.h"
#include "tests/game/weapons/GunTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::PlayerTeleport;
using Tarn::WeaponSlide;

class SlideTest : public GunTest {
protected:
    // Runs while the gun is being set up, so the slide pointer belongs to the current gun. The
    // body is added at this point as well, which means slideMass must already have its value.
    void BuildGun() override {
        slide = gun->GetComponentInChildren<WeaponSlide>();
        if (slideMass > 0) slide->gameObject().AddComponent<Rigidbody>()->mass = slideMass;
        gun->ReloadMethod = Tarn::ReloadType::InternalAmmo;
        gun->InternalAmmo = 5;
    }
    void SetUp() override {
        GunTest::SetUp();
        Watch();
    }
    // The listener sits on the gun it was added to. After NewGun this has to be called again, or
    // charges of the new gun go uncounted.
    void Watch() {
        charged = 0;
        gun->onWeaponChargedEvent.AddListener([this] { ++charged; });
    }
    float Z() const { return slide->transform().LocalPosition().z; }
    // The left hand closed on the slide.
    void GrabSlide() {
        GameObject* hand = Make("LeftHand");
        hand->transform().SetPosition(slide->transform().Position());
        hand->AddComponent<Rigidbody>()->isKinematic = true;
        left = hand->AddComponent<Tarn::Grabber>();
        left->HandSide = Tarn::ControllerHand::Left;
        SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 1.0f);
        Step();
        left->GrabGrabbable(slide->GetComponent<Grabbable>());
    }
    // Moves the hand that far along the gun's z from the slide's start, over some frames.
    void HandTo(float z, int frames = 12) {
        // The target is measured from the slide's start position in the gun's space, not from
        // where the hand is now, so successive calls do not add up. The hand jumps there at once,
        // and the frames give the slide time to follow.
        left->transform().SetPosition(gun->transform().TransformPoint(slide->startLocalPosition) +
                                      gun->transform().Forward() * z);
        Step(frames);
    }
    void LetGoOfSlide() { slide->GetComponent<Grabbable>()->DropItem(false, false); }
    AudioSource* Source() const { return slide->GetComponent<AudioSource>(); }

    float slideMass = 0;
    WeaponSlide* slide = nullptr;
    Tarn::Grabber* left = nullptr;
    int charged = 0;
};

TEST_F(SlideTest, APullChargesOnceAndTheSlideMustComeForwardBeforeTheNext) {
    GrabSlide();
    HandTo(-0.05f);
    // The hand may go beyond the travel, but the slide stops at its limit.
    EXPECT_FLOAT_EQ(Z(), slide->MinLocalZ);
    EXPECT_EQ(charged, 1);
    EXPECT_TRUE(gun->BulletInChamber);
    EXPECT_TRUE(Source()->IsPlaying());  // the pull-back stretch
    EXPECT_LT(Source()->Time(), 0.2f);

    // Easing to -0.04 is not a return: the slide has to come forward before another pull counts,
    // so the charge count stays at 1.
    HandTo(-0.04f);
    HandTo(-0.05f);  // back again without coming forward
    EXPECT_EQ(charged, 1);

    HandTo(0.02f);
    EXPECT_FLOAT_EQ(Z(), slide->MaxLocalZ);
    // The pull and the return are two stretches of the same clip, divided at 0.2 s, so the
    // playback time tells which one is heard.
    EXPECT_GE(Source()->Time(), 0.2f);  // the return stretch
    HandTo(-0.05f);
    EXPECT_EQ(charged, 2);
    // Of the 5 rounds, the first charge chambers one and leaves 4. The second throws that one out
    // and chambers another, leaving 3.
    EXPECT_FLOAT_EQ(gun->InternalAmmo, 3);  // the live round went out as a casing
}

TEST_F(SlideTest, ALetGoSlideReturnsAtItsSpeedAndSoundsOnlyWhileTheGunIsHeld) {
    for (bool gunHeld : {true, false}) {
        SCOPED_TRACE(gunHeld);
        NewGun();
        Watch();
        slide->slideSpeedForward = 0.1f;
        GrabSlide();
        HandTo(-0.05f);
        ASSERT_EQ(charged, 1);
        // The grip is opened as well as the gun dropped, so that the right hand is not left closed
        // around it.
        if (!gunHeld) {
            gun->GetComponent<Grabbable>()->DropItem(false, false);
            SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 0.0f);
        }
        LetGoOfSlide();
        // Silences what the pull started, so that a sound found later can only come from the slide
        // arriving at the front.
        Source()->Stop();
        StepSeconds(0.1f);
        // 0.1 s at 0.1 units a second is 0.01 units. The tolerance allows for a frame or so at
        // either end.
        EXPECT_NEAR(Z(), slide->MinLocalZ + 0.01f, 0.002f);  // 0.1 units a second
        EXPECT_FALSE(Source()->IsPlaying());
        StepSeconds(0.25f);
        EXPECT_FLOAT_EQ(Z(), slide->MaxLocalZ);
        EXPECT_TRUE(slide->slideForward);
        EXPECT_EQ(Source()->IsPlaying(), gunHeld);
        // GrabSlide makes a new left hand on each call, so the old one must not stay in the world.
        DestroyImmediate(&left->gameObject());
    }
}

TEST_F(SlideTest, AShotBlowsTheSlideBackAndItReturnsAfterTheBackTimeWithoutCharging) {
    slide->slideSpeedForward = 0.1f;
    Pull({0.0f, 1.0f});
    const float shotAt = gun->GetLastShotTime();
    ASSERT_GT(shotAt, 0);
    EXPECT_TRUE(slide->doingBlowBack);
    // The loop ends a frame short of the back time, because the slide may start forward on the
    // frame that reaches it. Until then it must stay fully back.
    while (Time::GameTime() < shotAt + slide->fireSlideBackDuration - kFrame) {
        Pull({0.0f});
        EXPECT_FLOAT_EQ(Z(), slide->MinLocalZ);
    }
    StepSeconds(0.1f);
    EXPECT_GT(Z(), slide->MinLocalZ);
    EXPECT_LT(Z(), slide->MaxLocalZ);
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Z(), slide->MaxLocalZ);
    EXPECT_FALSE(slide->doingBlowBack || slide->blowbackReturning);
    // A blowback moves the slide over the same path as a pull by hand, but must neither charge the
    // gun nor play the slide's own sound.
    EXPECT_EQ(charged, 0);
    EXPECT_TRUE(slide->slideForward);
    EXPECT_FALSE(Source()->IsPlaying());
}

TEST_F(SlideTest, LockingAndReleasingSoundOnlyForAHeldGunAndGrabbingALockedSlideReleasesIt) {
    slide->UnlockBack();  // not locked: nothing
    EXPECT_EQ(charged, 0);
    slide->LockBack();
    EXPECT_EQ(Sounds("SlideLocked").size(), 1u);
    slide->UnlockBack();
    EXPECT_EQ(Sounds("SlideRelease").size(), 1u);
    // Releasing a locked slide charges the gun, just as a pull by hand does.
    EXPECT_EQ(charged, 1);

    gun->GetComponent<Grabbable>()->DropItem(false, false);
    SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 0.0f);
    Step();
    slide->LockBack();  // as the last shot does, before its blowback
    // The blowback must not undo the lock, and the slide must end up at the back.
    slide->BlowbackSlide(0.1f);
    EXPECT_TRUE(slide->LockedBack);
    EXPECT_EQ(Sounds("SlideLocked").size(), 1u);  // silent
    Step();
    EXPECT_FLOAT_EQ(Z(), slide->MinLocalZ);

    GrabSlide();
    Step();
    EXPECT_FALSE(slide->LockedBack);
    EXPECT_EQ(charged, 2);
    // The gun is still not held at this point; a hand on the slide is enough for the release to be
    // heard.
    EXPECT_EQ(Sounds("SlideRelease").size(), 2u);  // the slide itself is held
}

class HeavySlideTest : public SlideTest {
protected:
    // Set in the constructor because the gun, and with it the slide's body, is built during SetUp.
    HeavySlideTest() { slideMass = 0.5f; }
};

TEST_F(HeavySlideTest, ATeleportFreezesTheSlideOfAHeldGunUntilAFifthOfASecondAfter) {
    // A slide already in motion makes the test meaningful: without the freeze it would run forward
    // during the waits below.
    Pull({0.0f, 1.0f});  // a blowback under way
    const float frozenZ = Z();
    // The events are raised directly, with no real teleport, so what is seen is the slide's own
    // response to them.
    PlayerTeleport::OnBeforeTeleport.Invoke();
    ASSERT_TRUE(slide->positionLocked);
    Step(3);
    PlayerTeleport::OnBeforeTeleport.Invoke();  // keeps the first position
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Z(), frozenZ);
    PlayerTeleport::OnAfterTeleport.Invoke();
    // The two waits enclose the end of the delay: one frame before 0.2 s the slide is still
    // frozen, one frame after it is free.
    StepSeconds(0.2f - kFrame);
    EXPECT_TRUE(slide->positionLocked);
    StepSeconds(2 * kFrame);
    EXPECT_FALSE(slide->positionLocked);

    GrabSlide();  // the hand on the slide: no freeze
    PlayerTeleport::OnBeforeTeleport.Invoke();
    EXPECT_FALSE(slide->positionLocked);
}

TEST_F(HeavySlideTest, TheSlideWeighsAlmostNothingWhileTheGunIsNotHeld) {
    auto* body = slide->GetComponent<Rigidbody>();
    Step(3);
    EXPECT_FLOAT_EQ(body->mass, 0.5f);
    gun->GetComponent<Grabbable>()->DropItem(false, false);
    SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 0.0f);
    Step(3);
    EXPECT_FLOAT_EQ(body->mass, 0.0001f);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

// Required references left empty in a scene: one warning each, and nothing moves or breaks.
TEST_F(WeaponTest, ASlideWithoutItsGrabbablesAndAnEjectorWithoutItsWellWarnOnce) {
    // The slide has neither a Grabbable nor a gun around it that has one, and the ejector is given
    // no magazine slide.
    GameObject* gun = Make("Gun");
    gun->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* slideObject = Make("Slide", &gun->transform());
    auto* slide = slideObject->AddComponent<WeaponSlide>();
    GameObject* ejectorObject = Make("Ejector");
    ejectorObject->AddComponent<BoxCollider>()->isTrigger = true;
    ejectorObject->AddComponent<Tarn::MagazineEjector>();
    GameObject* clip = Make("Clip");
    clip->transform().SetPosition({3, 0, 0});
    clip->AddComponent<BoxCollider>()->size = Vector3(0.1f);
    clip->AddComponent<Rigidbody>()->isKinematic = true;
    clip->AddComponent<Grabbable>();
    clip->AddComponent<Tarn::Magazine>();
    // The clip enters and leaves twice, so the ejector meets its missing reference again and the
    // single warning below means something.
    for (int i = 0; i < 2; ++i) {
        clip->transform().SetPosition({0, 0, 0});  // into the ejector, and out again
        Step(3);
        clip->transform().SetPosition({3, 0, 0});
        Step(3);
    }
    // Asks for a movement outright, to show that the slide stays at 0 without its grabbables.
    slide->BlowbackSlide(0.1f);
    Step(20);
    EXPECT_FLOAT_EQ(slideObject->transform().LocalPosition().z, 0.0f);
    EXPECT_EQ(log.Matching("needs a Grabbable of its own").size(), 1u);
    EXPECT_EQ(log.Matching("no magazine slide").size(), 1u);
}

}  // namespace
}  // namespace tarn::test
