/*
 * Checks how a gun counts, chambers, fires and refills its rounds under each reload model. The
 * model decides where rounds are kept: in InternalAmmo, as Bullet children of the gun, or in an
 * attached magazine, with BulletInChamber held beside them. A test picks the model, loads the gun,
 * acts through Fire(), Press() or OnWeaponCharged(), and compares counts, shots and events. The
 * insert tests instead move a loose round into a trigger zone and step the world, so that a
 * BulletInsert takes or refuses it.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/BulletInsert.h"
#include "game/weapons/Magazine.h"
#include "game/weapons/WeaponSlide.h"
#include "tests/game/weapons/GunTest.h"

namespace tarn::test {
namespace {

using Tarn::ReloadType;

class AmmunitionTest : public GunTest {
protected:
    // Pulls the trigger n times, releasing it in between.
    void Fire(int n) {
        // Each pull starts from 0 so that the gun sees a release before the next full press. The
        // last Pull leaves the trigger up for whatever follows.
        for (int i = 0; i < n; ++i) Pull({0.0f, 1.0f});
        Pull({0.0f});
    }
    // Rounds and graphics are set apart from each other, so a magazine can have more graphics than
    // rounds. The fields are filled before EndBuild so that the component starts with its real
    // count and shows the right graphics at once.
    Tarn::Magazine* NewMagazine(int rounds, int graphics = 0) {
        GameObject* clip = Make("Clip");
        GameObject* graphicsParent = Make("Rounds", &clip->transform());
        for (int i = 0; i < graphics; ++i) Make("Round", &graphicsParent->transform());
        world->BeginBuild(world->ActiveScene());
        auto* m = clip->AddComponent<Tarn::Magazine>();
        m->CurrentBulletCount = rounds;
        m->BulletGraphicsParent = &graphicsParent->transform();
        world->EndBuild();
        return m;
    }
    // One frame down and one frame up make a single press, and the next call is seen as a new one.
    void Press(bool primary) {
        SimulatedXR::SetFeature(rig.right,
                                primary ? CommonUsages::primaryButton : CommonUsages::secondaryButton, true);
        Step();
        SimulatedXR::SetFeature(rig.right,
                                primary ? CommonUsages::primaryButton : CommonUsages::secondaryButton, false);
        Step();
    }
    // Looked up anew on each call, so it belongs to the current gun even after NewGun() has
    // replaced it.
    Tarn::WeaponSlide* Slide() const { return gun->GetComponentInChildren<Tarn::WeaponSlide>(); }
};

TEST_F(AmmunitionTest, EachModelCountsItsRoundsThroughRealShots) {
    const struct {
        const char* name;
        std::function<void()> setup;
        int countBefore;
        int pulls;
        int shots, countAfter, capacity;
    } cases[] = {
        {"endless", [] {}, 999, 3, 3, 999, 999},
        {"internal 3.7 counts 3",
         [this] {
             // Only whole rounds count: 3.7 gives three shots from five pulls, and the 0.7 left
             // over reads as 0.
             gun->ReloadMethod = ReloadType::InternalAmmo;
             gun->InternalAmmo = 3.7f;
         },
         3, 5, 3, 0, 10},
        {"the chamber never adds to the internal count",
         [this] {
             // Charging moves one round out of the store, leaving 2.7, which counts as 2. The
             // chambered round is not in that count but is still fired, hence three shots.
             gun->ReloadMethod = ReloadType::InternalAmmo;
             gun->MustChamberRounds = true;
             gun->InternalAmmo = 3.7f;
             gun->OnWeaponCharged(true);
         },
         2, 5, 3, 0, 10},
        {"four loose rounds, one fired",
         [this] {
             gun->ReloadMethod = ReloadType::ManualClip;
             for (int i = 0; i < 4; ++i) Make("Round", &gun->transform())->AddComponent<Tarn::Bullet>();
         },
         4, 1, 1, 3, 4},
        {"four loose rounds, chambered, one fired",
         [this] {
             // Unlike the internal store, loose rounds still count 4 after charging. The shot
             // brings them to 3.
             gun->ReloadMethod = ReloadType::ManualClip;
             gun->MustChamberRounds = true;
             for (int i = 0; i < 4; ++i) Make("Round", &gun->transform())->AddComponent<Tarn::Bullet>();
             gun->OnWeaponCharged(true);
         },
         4, 1, 1, 3, 4},
        {"no magazine, nothing chambered", [this] { gun->ReloadMethod = ReloadType::Magazine; }, 0, 2, 0, 0,
         0},
        {"no magazine, one chambered",
         [this] {
             // With no magazine attached the count is the chambered round alone, and the capacity
             // is 0.
             gun->ReloadMethod = ReloadType::Magazine;
             gun->MustChamberRounds = true;
             gun->BulletInChamber = true;
         },
         1, 2, 1, 0, 0},
        {"a magazine of n gives n shots",
         [this] {
             gun->ReloadMethod = ReloadType::Magazine;
             // No chambering is required here, so the six rounds fire without a charge and the
             // last two pulls do nothing.
             gun->OnAttachedAmmo(NewMagazine(6));
         },
         6, 8, 6, 0, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setups reach the gun through this, so they act on the one made here. A new gun per
        // case keeps ammunition and shot counts from running over into the next.
        NewGun();
        c.setup();
        EXPECT_EQ(gun->GetBulletCount(), c.countBefore);
        Fire(c.pulls);
        EXPECT_EQ(shots, c.shots);
        EXPECT_EQ(gun->GetBulletCount(), c.countAfter);
        EXPECT_EQ(gun->GetMaxBulletCount(), c.capacity);
    }
}

// The store goes from 5 to 4 on the first charge, stays at 4 when a release finds the chamber
// full, and drops to 3 when a second pull throws out the live round.
TEST_F(AmmunitionTest, ChargingWithALiveRoundThrowsItOutAndChambersTheNext) {
    gun->ReloadMethod = ReloadType::InternalAmmo;
    gun->InternalAmmo = 5;
    int charged = 0;
    gun->onWeaponChargedEvent.AddListener([&] { ++charged; });
    gun->OnWeaponCharged(true);
    EXPECT_TRUE(gun->BulletInChamber);
    EXPECT_FLOAT_EQ(gun->InternalAmmo, 4);

    gun->OnWeaponCharged(false);  // a release with a round chambered
    EXPECT_EQ(log.Count("Already chambered!"), 1);
    EXPECT_FLOAT_EQ(gun->InternalAmmo, 4);

    gun->OnWeaponCharged(true);
    EXPECT_FLOAT_EQ(gun->InternalAmmo, 3);
    EXPECT_EQ(CountNamed("BulletCasing (Clone)"), 1);
    // The event fires on all three calls, including the one that chambered nothing, so a listener
    // cannot take it as proof that a round was loaded.
    EXPECT_EQ(charged, 3);
}

TEST_F(AmmunitionTest, AChamberedPistolRunsDryLocksAndChambersAgainOnRelease) {
    gun->ReloadMethod = ReloadType::Magazine;
    gun->MustChamberRounds = true;
    gun->OnAttachedAmmo(NewMagazine(10));
    Fire(1);
    EXPECT_EQ(shots, 0);  // a new magazine chambers nothing
    EXPECT_EQ(emptyEvents, 1);

    gun->OnWeaponCharged(true);  // the slide pulled back
    // One of the ten rounds sits in the chamber and nine in the magazine. Twelve pulls therefore
    // give ten shots, after which the slide locks back.
    Fire(12);
    EXPECT_EQ(shots, 10);
    EXPECT_TRUE(Slide()->LockedBack);
    EXPECT_FALSE(gun->BulletInChamber);

    gun->OnDetachedAmmo();
    gun->OnAttachedAmmo(NewMagazine(10));
    // Releasing the locked slide takes a round from the new magazine, so no separate pull on the
    // slide is needed.
    Press(/*primary=*/true);  // A releases the slide
    EXPECT_FALSE(Slide()->LockedBack);
    EXPECT_TRUE(gun->BulletInChamber);
    Fire(1);
    EXPECT_EQ(shots, 11);
}

TEST_F(AmmunitionTest, TheSecondButtonRefillsOnlyAnInternalStoreAndAlwaysAsksForAnEject) {
    int ejects = 0;
    gun->onEjectMagazineEvent.AddListener([&] { ++ejects; });
    // The store starts at 2 in each case. It rises to its capacity of 10 for the internal model
    // and stays at 2 for the others, while an eject is requested for all three.
    const struct {
        ReloadType model;
        float refilled;
    } cases[] = {
        {ReloadType::InternalAmmo, 10},
        {ReloadType::Magazine, 2},
        {ReloadType::ManualClip, 2},
    };
    int expectedEjects = 0;
    for (const auto& c : cases) {
        gun->ReloadMethod = c.model;
        gun->InternalAmmo = 2;
        Trigger(0.1f);  // held: the relay runs every frame
        Press(/*primary=*/false);
        EXPECT_FLOAT_EQ(gun->InternalAmmo, c.refilled);
        EXPECT_EQ(ejects, ++expectedEjects);
    }
}

class InsertTest : public AmmunitionTest {
protected:
    // A trigger zone with an insert, and a loose round that flies into it.
    Tarn::BulletInsert* Zone(const Vector3& at) {
        GameObject* zone = Box("Insert", at, Vector3(0.2f));
        // As a trigger, the zone reports a round that enters it and does not push it away.
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        return zone->AddComponent<Tarn::BulletInsert>();
    }
    GameObject* Round(const std::string& name, const Vector3& from, int colliders = 1) {
        GameObject* round = Make(name);
        round->transform().SetPosition(from);
        // Several colliders on one round make it enter the zone more than once, which must still
        // load a single round.
        for (int i = 0; i < colliders; ++i) round->AddComponent<SphereCollider>()->radius = 0.01f;
        auto* body = round->AddComponent<Rigidbody>();
        // A kinematic body does not fall, so the round stays where the test puts it.
        body->isKinematic = true;
        round->AddComponent<Tarn::Grabbable>();
        return round;
    }
    void Into(GameObject& round, Tarn::BulletInsert& zone) {
        round.transform().SetPosition(zone.transform().Position());
        // The position is set directly, so frames have to pass before the zone notices the
        // overlap.
        Step(3);
    }
};

TEST_F(InsertTest, AMagazineTakesRoundsUpToItsCapacity) {
    Tarn::BulletInsert* zone = Zone({2, 0, 0});
    // Nine rounds with ten graphics leave one free place and the last graphic hidden.
    Tarn::Magazine* clip = NewMagazine(9, 10);
    zone->magazine = clip;
    Transform* graphics = clip->BulletGraphicsParent;
    EXPECT_FALSE(graphics->GetChild(9)->gameObject().ActiveSelf());

    // A Ref shows afterwards whether the insert destroyed the round, which a raw pointer could
    // not.
    Ref<GameObject> first = Round("Bullet", {0, 0, 0}, /*colliders=*/2);
    auto* round = first->GetComponent<Tarn::Grabbable>();
    round->GrabPhysics = Tarn::GrabPhysicsMode::None;
    // The hold must last without a grip input, as the test sends none.
    round->Grabtype = Tarn::HoldType::Toggle;
    Tarn::Grabber* left = Make("LeftHand")->AddComponent<Tarn::Grabber>();
    left->GrabGrabbable(round);
    ASSERT_TRUE(left->HoldingItem());
    Into(*first, *zone);
    EXPECT_FALSE(first);
    EXPECT_FALSE(left->HoldingItem());        // taken out of the hand
    EXPECT_EQ(clip->CurrentBulletCount, 10);  // two colliders, one round
    EXPECT_TRUE(graphics->GetChild(9)->gameObject().ActiveSelf());

    Ref<GameObject> second = Round("Bullet", {0, 0, 0});
    // The magazine is now full, so the round survives. The refusal is logged once although the
    // round stays in the zone for three frames.
    Into(*second, *zone);
    EXPECT_TRUE(second);
    EXPECT_EQ(log.Count("Weapon ammo is full"), 1);
}

TEST_F(InsertTest, NamesMatchCaseSensitivelyAndGunsLoadByTheirModel) {
    const struct {
        const char* name;
        ReloadType model;
        bool taken;
    } cases[] = {
        {"PistolBullet9mm", ReloadType::InternalAmmo, true},
        {"pistolbullet", ReloadType::InternalAmmo, false},
        {"Bullet", ReloadType::ManualClip, true},
        {"Bullet", ReloadType::Magazine, true},  // consumed, nothing added
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tarn::BulletInsert* zone = Zone({2, 0, 0});
        zone->Weapon = gun;
        gun->ReloadMethod = c.model;
        gun->InternalAmmo = 0;
        // Read after the model is set, because the model decides what is counted. Comparing with
        // this value also allows for rounds left on the gun by earlier cases.
        const int before = gun->GetBulletCount();
        Ref<GameObject> round = Round(c.name, {0, 0, 0});
        Into(*round, *zone);
        EXPECT_EQ(!round, c.taken);
        // An accepted round adds one to the internal store or to the loose rounds. The gun has no
        // magazine here, so under that model the round vanishes and the count stays.
        EXPECT_EQ(gun->GetBulletCount(), before + (c.taken && c.model != ReloadType::Magazine ? 1 : 0));
        // The next case puts its zone at the same place, so this one and any refused round have to
        // go at once.
        DestroyImmediate(&zone->gameObject());
        if (round) DestroyImmediate(round.Get());
    }
    // A full internal store refuses.
    Tarn::BulletInsert* zone = Zone({2, 0, 0});
    zone->Weapon = gun;
    gun->ReloadMethod = ReloadType::InternalAmmo;
    // Ten is the capacity of the internal store, so there is no room for one more.
    gun->InternalAmmo = 10;
    Ref<GameObject> round = Round("Bullet", {0, 0, 0});
    Into(*round, *zone);
    EXPECT_TRUE(round);
    EXPECT_EQ(log.Count("Weapon ammo is full"), 1);
}

TEST_F(InsertTest, AMagazineShowsOneGraphicPerRound) {
    Tarn::Magazine* clip = NewMagazine(3, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(clip->BulletGraphicsParent->GetChild(i)->gameObject().ActiveSelf(), i < 3) << i;
    // Five removals from three rounds stop at 0, so the count does not go negative.
    for (int i = 0; i < 5; ++i) clip->RemoveBullet();
    EXPECT_EQ(clip->CurrentBulletCount, 0);
}

}  // namespace
}  // namespace tarn::test

namespace tarn::test {
namespace {

TEST_F(AmmunitionTest, OnePressPollsTheSlideThenTheEjectThenTheReload) {
    gun->ReloadMethod = ReloadType::InternalAmmo;
    gun->InternalAmmo = 4;
    // All three inputs share one button, so a single press triggers them in the same frame and
    // their order becomes visible.
    gun->ReleaseSlideInput = gun->EjectInput =
        gun->ReloadInput = {Tarn::GrabbedControllerBinding::Button1Down};
    Step();
    // Without a locked slide the press would have nothing to release, and no round would be
    // chambered.
    Slide()->LockBack();
    // Each entry stores the ammunition at the moment of its event. The slide takes 4 down to 3,
    // and the eject still sees 3, so the refill to 10 had not yet run.
    std::vector<std::string> order;
    gun->onWeaponChargedEvent.AddListener(
        [&] { order.push_back("slide " + std::to_string(int(gun->InternalAmmo))); });
    gun->onEjectMagazineEvent.AddListener(
        [&] { order.push_back("eject " + std::to_string(int(gun->InternalAmmo))); });
    Trigger(0.1f);
    Press(/*primary=*/true);
    // The release chambered one of four; the refill came last.
    EXPECT_EQ(order, (std::vector<std::string>{"slide 3", "eject 3"}));
    EXPECT_FLOAT_EQ(gun->InternalAmmo, 10);
}

}  // namespace
}  // namespace tarn::test
