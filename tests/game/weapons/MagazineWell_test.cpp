/*
 * Puts magazines into a pistol's well, locks them and gets them out again by eject call, by hand
 * and by the ejector. GunTest supplies a pistol held in the right hand; BuildGun adds the well
 * while that pistol is being built. NewClip makes a free magazine, Into moves it to the mouth and
 * steps until the well can react, and Locked does both once the clock allows a lock. Game time
 * matters throughout: the well ignores magazines for 0.2 s after an eject, and locking counts a
 * second from the pick-up.
 */
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/MagazineEjector.h"
#include "game/weapons/MagazineSlide.h"
#include "tests/game/weapons/GunTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;

// Initialising this constant registers the scene before any test runs; the test that loads it
// asserts the value.
const bool kWellScene = [] {
    SceneManager::RegisterScene("AmmoLoadedPistol", 931, [](Scene&) {
        weapons::MakeLoadedPistol(nullptr, nullptr, nullptr)->GetComponent<Rigidbody>()->useGravity = false;
    });
    return true;
}();

class WellTest : public GunTest {
protected:
    // Runs inside NewGun, so the pointer is renewed with each new gun and a well kept from an
    // earlier one is stale.
    void BuildGun() override { well = weapons::AddMagazineWell(*gun); }

    // A free magazine of that name; the test puts it where it goes.
    Grabbable* NewClip(const std::string& name, const Vector3& at = {1, 0, 0}, bool withRounds = true) {
        world->BeginBuild(world->ActiveScene());
        GameObject* clip = Make(name);
        clip->transform().SetPosition(at);
        weapons::MakeClip(*clip, 10);
        // What remains has the right name and shape but no Magazine, which lets a test tell the
        // two conditions apart.
        if (!withRounds) DestroyImmediate(clip->GetComponent<Tarn::Magazine>());
        auto* grab = clip->GetComponent<Grabbable>();
        grab->GrabPhysics = Tarn::GrabPhysicsMode::None;
        world->EndBuild();
        return grab;
    }
    // Puts the magazine just under the well's mouth, overlapping its trigger.
    void Into(Grabbable& clip, float depth = 0.05f, int frames = 3) {
        const Transform& w = well->transform();
        // Follows the well's own down axis and rotation, so it also fits a tilted gun.
        clip.transform().SetPositionAndRotation(w.Position() - w.Up() * depth, w.Rotation());
        Step(frames);
    }
    Tarn::Grabber* LeftHand(const Vector3& at = {1, 1, 0}) {
        GameObject* hand = Make("LeftHand");
        hand->transform().SetPosition(at);
        hand->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sphere = hand->AddComponent<SphereCollider>();
        sphere->radius = 0.02f;
        sphere->isTrigger = true;
        auto* g = hand->AddComponent<Tarn::Grabber>();
        g->HandSide = Tarn::ControllerHand::Left;
        return g;
    }
    // A magazine locked in: pushed in once the first second of the game is over.
    Grabbable* Locked() {
        // A magazine that was never picked up cannot lock before game time 1 s. At 0.3 s this
        // waits 0.75 s; later calls in the same test go straight on.
        if (Time::GameTime() < 1.05f) StepSeconds(1.05f - Time::GameTime());
        Grabbable* clip = NewClip("Clip");
        Into(*clip);
        return clip;
    }

    Tarn::MagazineSlide* well = nullptr;
};

TEST_F(WellTest, TakesOnlyMagazinesByTheExactNameAndNotRightAfterAnEject) {
    const struct {
        const char* name;
        bool taken;
    } cases[] = {{"Clip", true}, {"PistolClip9mm", true}, {"clip", false}, {"Magazine", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // 0.3 s is longer than the 0.2 s wait, so a refusal here can only be due to the name.
        StepSeconds(0.3f);  // past the wait after the last eject
        Grabbable* clip = NewClip(c.name);
        Into(*clip);
        EXPECT_EQ(well->HeldMagazine.Get() == clip, c.taken);
        if (c.taken) well->EjectMagazine();
        Step();
        DestroyImmediate(&clip->gameObject());
    }

    // Back in within 0.2 s of an eject: ignored, also after the wait while it stays inside.
    Physics::SetGravity(Vector3(0.0f));  // it stays where it is put
    Grabbable* clip = Locked();
    ASSERT_EQ(well->HeldMagazine.Get(), clip);
    // Without a push or gravity the magazine stays at the mouth, as the next checks need.
    well->EjectForce = 0;
    well->EjectMagazine();
    Into(*clip, 0.05f, 2);
    EXPECT_FALSE(well->HeldMagazine);
    StepSeconds(0.3f);
    // This puts it back where it already is, so it never left the trigger and does not count as a
    // new entry, although the wait is over.
    Into(*clip);
    EXPECT_FALSE(well->HeldMagazine);
    clip->transform().SetPosition({1, 0, 0});  // out, and in again
    Step(3);
    Into(*clip);
    EXPECT_EQ(well->HeldMagazine.Get(), clip);
}

TEST_F(WellTest, AMagazinePushedInSoonAfterPickUpRisesAndLocksASecondAfterIt) {
    Grabbable* clip = NewClip("Clip");
    Tarn::Grabber* left = LeftHand();
    SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 1.0f);
    Step();
    left->GrabGrabbable(clip);
    const float pickedUp = clip->LastGrabTime;
    // Separates the pick-up from the insertion: a lock counted from the insertion would come near
    // 1.3 s after the pick-up instead of 1.0 s.
    StepSeconds(0.3f);
    float lockedAt = -1;
    gun->onAttachedAmmoEvent.AddListener([&] { lockedAt = Time::GameTime(); });

    clip->transform().SetPosition(well->transform().Position() - Vector3(0, 0.05f, 0));
    std::vector<float> heights;
    for (int i = 0; i < 6; ++i) {
        Step();
        // Once held, the magazine is a child of the well, so its local height runs from below zero
        // up to the seat at 0. The checks below demand that it never drops back or overshoots.
        if (well->HeldMagazine) heights.push_back(clip->transform().LocalPosition().y);
    }
    EXPECT_FALSE(left->HoldingItem());  // taken from the hand at once
    ASSERT_FALSE(heights.empty());
    for (size_t i = 0; i < heights.size(); ++i) {
        EXPECT_LE(heights[i], 0.0f);
        if (i > 0) {
            EXPECT_GE(heights[i], heights[i - 1]);
        }
    }
    EXPECT_FLOAT_EQ(heights.back(), 0.0f);
    // Being seated is not being locked: the body is still there, and neither the event nor the
    // sound has come.
    EXPECT_EQ(lockedAt, -1);
    EXPECT_TRUE(clip->GetComponent<Rigidbody>());
    EXPECT_TRUE(Sounds("ClipAttach").empty());

    // Steps to two frames past one second after the pick-up, whatever time the checks above have
    // used.
    StepSeconds(1.0f - (Time::GameTime() - pickedUp) + 2 * kFrame);
    EXPECT_NEAR(lockedAt - pickedUp, 1.0f, 2 * kFrame);
    EXPECT_EQ(Sounds("ClipAttach").size(), 1u);
    EXPECT_FALSE(clip->GetComponent<Rigidbody>());  // the gun carries it now
    EXPECT_EQ(gun->GetBulletCount(), 10);
    EXPECT_EQ(gun->GetMaxBulletCount(), 10);
}

TEST_F(WellTest, AMagazineSetInTheSceneLocksAtOneSecondSilentlyRightAfterALoad) {
    ASSERT_TRUE(kWellScene);
    const struct {
        const char* name;
        bool load;
        float lockAt;
        bool sound;
    } cases[] = {
        {"built with the first scene", false, 1.0f, true},
        {"loaded at 1.5 s", true, 1.5f, false},
    };
    // The order of the cases matters, as they share one clock. The first ends near 1.1 s, which
    // leaves about 0.4 s to step before the load at 1.5 s.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.load) {
            StepSeconds(c.lockAt - Time::GameTime());
            world->LoadSceneNow("AmmoLoadedPistol");
        } else {
            world->BeginBuild(world->ActiveScene());
            weapons::MakeLoadedPistol(nullptr, nullptr, nullptr)->GetComponent<Rigidbody>()->useGravity =
                false;
            world->EndBuild();
        }
        // The newest: a replaced scene's go at the end of the frame.
        auto* loaded = FindObjectsOfType<Tarn::RaycastWeapon>().back();
        float lockedAt = -1;
        // Added after the load, so it hears only a lock that happens in a later frame; one during
        // the load would leave lockedAt at -1.
        loaded->onAttachedAmmoEvent.AddListener([&] { lockedAt = Time::GameTime(); });
        while (Time::GameTime() < c.lockAt + 0.1f) Step();
        EXPECT_NEAR(lockedAt, c.lockAt, 2 * kFrame);
        EXPECT_EQ(Sounds("ClipAttach").size(), c.sound ? 1u : 0u);
        EXPECT_EQ(loaded->GetBulletCount(), 11);  // ten and the chambered one
    }
}

TEST_F(WellTest, AnEjectedMagazineGetsItsBodyBackAndLeavesFromTheOffsetAlongItsAxis) {
    Physics::SetGravity(Vector3(0.0f));  // the push alone
    // The tilt sets the well's axes apart from the world's, so a push along world down would fail.
    gun->transform().SetEulerAngles(Vector3(30, 0, 0));
    const struct {
        const char* name;
        Tarn::MagazineEjectDirection direction;
        float force;
        float insertSpeed;  // slow: the magazine is still deep in the well
    } cases[] = {
        {"down", Tarn::MagazineEjectDirection::Down, 1, 10},
        {"back", Tarn::MagazineEjectDirection::Back, 2, 10},
        {"no push drops from the offset", Tarn::MagazineEjectDirection::Down, 0, 10},
        {"deeper than the snap distance", Tarn::MagazineEjectDirection::Down, 0, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        well->InsertSpeed = c.insertSpeed;
        well->EjectDirection = c.direction;
        well->EjectForce = c.force;
        StepSeconds(0.3f);
        Grabbable* clip = c.insertSpeed < 1 ? NewClip("Clip") : Locked();
        // At speed 0.1 two frames hardly lift it from 0.078 below the seat, so it is ejected while
        // still on its way in.
        if (c.insertSpeed < 1) Into(*clip, 0.078f, 2);
        ASSERT_EQ(well->HeldMagazine.Get(), clip);
        const Transform& w = well->transform();
        // Read before the eject, which moves and frees the magazine. A seated one is to leave from
        // MagEjectOffset, one still deeper from where it is.
        const Vector3 from =
            c.insertSpeed < 1 ? clip->transform().Position() : w.TransformPoint(well->MagEjectOffset);
        const Vector3 along = c.direction == Tarn::MagazineEjectDirection::Down ? -w.Up() : -w.Forward();

        well->EjectMagazine();
        EXPECT_FALSE(well->HeldMagazine);
        EXPECT_FALSE(clip->transform().Parent());
        auto* body = clip->GetComponent<Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_TRUE(body->useGravity);
        EXPECT_TRUE(clip->enabled());
        EXPECT_NEAR(Vec3::Distance(clip->transform().Position(), from), 0.0f, 1e-4f);
        Step(2);  // one physics step
        // The force comes out directly as speed: 2 with Back gives a velocity of 2 along the
        // well's backward axis, and 0 gives none.
        EXPECT_NEAR(Vec3::Distance(body->velocity(), along * c.force), 0.0f, 1e-3f);
        DestroyImmediate(&clip->gameObject());
    }
}

TEST_F(WellTest, AFreeHandPullsTheMagazineOutOnlyWhileTheGunIsHeld) {
    for (bool gunHeld : {true, false}) {
        SCOPED_TRACE(gunHeld);
        if (!gunHeld) {
            NewGun();
            gun->GetComponent<Grabbable>()->DropItem(false, false);
            // NewGun leaves this grip closed, so it is opened after the drop to keep the right
            // hand from holding on.
            SimulatedXR::SetFeature(rig.right, CommonUsages::grip, 0.0f);
        }
        Grabbable* clip = Locked();
        ASSERT_EQ(well->HeldMagazine.Get(), clip);
        Tarn::Grabber* left = LeftHand(well->transform().Position() - Vector3(0, 0.06f, 0));
        // The hand needs a few open frames in reach of the magazine first, so that the closing
        // grip counts as a new grab.
        SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 0.0f);
        Step(3);
        SimulatedXR::SetFeature(rig.left, CommonUsages::grip, 1.0f);
        Step(2);
        EXPECT_EQ(left->HeldGrabbable.Get() == clip, gunHeld);
        EXPECT_EQ(!well->HeldMagazine, gunHeld);
        // Both rounds read the same left grip, so the old hand must not be there to answer it in
        // the next one.
        DestroyImmediate(&left->gameObject());
    }
}

TEST_F(WellTest, TheEjectorLetsTheMagazineGoWhenAnotherMagazineTouchesIt) {
    Physics::SetGravity(Vector3(0.0f));
    Grabbable* clip = Locked();
    auto* ejector = gun->GetComponentInChildren<Tarn::MagazineEjector>();
    const Vector3 at = ejector->transform().Position();

    Grabbable* shell = NewClip("Clip", {1, 0, 0}, /*withRounds=*/false);
    shell->transform().SetPosition(at);
    Step(3);
    EXPECT_EQ(well->HeldMagazine.Get(), clip);  // no rounds: not a magazine
    DestroyImmediate(&shell->gameObject());

    Grabbable* next = NewClip("Clip");
    next->transform().SetPosition(at);
    // Gives the ejector up to five frames but stops as soon as the well is empty, so the speed
    // below is that of the release itself.
    for (int i = 0; i < 5 && well->HeldMagazine; ++i) Step();
    EXPECT_FALSE(well->HeldMagazine);
    EXPECT_FALSE(clip->transform().Parent());
    EXPECT_LT(Vec3::Magnitude(clip->GetComponent<Rigidbody>()->velocity()), 1e-3f);  // let go, not pushed
}

}  // namespace
}  // namespace tarn::test
