/*
 * Drives a snap zone through a simulated right hand and stepped frames, then reads back which item
 * it holds and what it did to that item. Zone() builds a trigger sphere with the zone on it and
 * wires its snap and detach events into the journal, which tests compare as an ordered list. Two
 * common paths bring an item in: HeldCube() then Open() let one go inside the trigger, which the
 * zone notices on later steps, or a direct GrabGrabbable call takes one at once. Many checks hang
 * on elapsed game time, so the number of steps between calls is part of the test.
 */
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/grab/SnapZone.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {

// Takes the zone's item out into the grabbing hand, as a scene wires it.
class EquipOnGrab : public Tarn::GrabbableEvents {
public:
    Ref<Tarn::SnapZone> zone;
    void OnGrab(Tarn::Grabber* grabber) override {
        GrabbableEvents::OnGrab(grabber);
        if (zone) zone->GrabEquipped(grabber);
    }
};
TARN_REGISTER_COMPONENT(EquipOnGrab);

namespace {

using Tarn::Grabbable;
using Tarn::SnapZone;

class SnapZoneTest : public GrabTest {
protected:
    // The hand waits at the default place of Zone(), so an item held there is already inside the
    // trigger of a zone built later with the defaults.
    void SetUp() override {
        Pose(true, Vector3(0.0f, 1.0f, 1.0f));
        hand = Hand(true);
        // Past the scene's first moments, when every untouched item counts as just dropped (at 0 s).
        StepSeconds(0.2f);
    }
    // Settings run before EndBuild, so the zone's start work on the next step sees them. The
    // listeners are attached after EndBuild and still catch what that start work raises, as the
    // journal of zone B in StartingItems shows.
    SnapZone* Zone(const std::function<void(SnapZone&)>& settings = {},
                   const Vector3& at = Vector3(0.0f, 1.0f, 1.0f), const std::string& name = "Zone") {
        world->BeginBuild(world->ActiveScene());
        GameObject* z = Make(name);
        z->transform().SetPosition(at);
        auto* sphere = z->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.3f;
        z->AddComponent<Tarn::GrabbablesInTrigger>();
        auto* zone = z->AddComponent<SnapZone>();
        if (settings) settings(*zone);
        world->EndBuild();
        Listen(*zone);
        return zone;
    }
    void Listen(SnapZone& zone) {
        const std::string n = zone.gameObject().name;
        zone.OnSnapEvent.AddListener(
            [this, n](Grabbable* g) { journal.push_back(n + " took " + g->gameObject().name); });
        zone.OnDetachEvent.AddListener(
            [this, n](Grabbable* g) { journal.push_back(n + " let go of " + g->gameObject().name); });
    }
    // A cube held in the right hand at the hand's place.
    Grabbable* HeldCube(const std::string& name, const std::function<void(Grabbable&)>& settings = {}) {
        Grabbable* g = Cube(
            name, hand->transform().Position(),
            [&](Grabbable& c) {
                c.GrabPhysics = Tarn::GrabPhysicsMode::Kinematic;
                if (settings) settings(c);
            },
            true);
        // The grip closes before the grab because an open grip makes the hand let go on the next
        // step, which is what Open() uses.
        Grip(true, 1.0f);
        hand->GrabGrabbable(g);
        Step();
        return g;
    }
    // The step is what turns the open grip into a release; the zone may need one more step to take
    // the item, so tests step again before looking.
    void Open() {
        Grip(true, 0.0f);
        Step();
    }
    int SpatialSounds() const {
        int n = 0;
        for (const auto& g : world->ActiveScene().Objects()) n += g->name == "SpatialAudio - Temp";
        return n;
    }

    Tarn::Grabber* hand = nullptr;
};

TEST_F(SnapZoneTest, AnItemLetGoInsideIsTakenAtOnceAndHeldStillSmallAndKinematic) {
    SnapZone* zone = Zone();
    Grabbable* cube =
        HeldCube("Cube", [](Grabbable& g) { g.GetComponent<Rigidbody>()->isKinematic = false; });
    // Three frames inside the trigger change nothing: without AutoSnapItem the zone waits until
    // the hand has let go.
    Step(3);
    EXPECT_FALSE(zone->HeldItem) << "still in the hand";
    Open();
    Step();
    ASSERT_EQ(zone->HeldItem.Get(), cube);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone took Cube"}));
    EXPECT_EQ(cube->transform().Parent(), &zone->transform());
    EXPECT_NEAR(Vec3::Magnitude(cube->transform().LocalPosition()), 0.0f, 1e-5f);
    EXPECT_TRUE(cube->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(cube->GetComponent<Collider>()->Enabled());
    EXPECT_FALSE(cube->Enabled()) << "no hand finds it while it is in the zone";
    EXPECT_NE(cube->GetComponent<Tarn::SnapZoneOffset>(), nullptr) << "an offset is added for it";
    StepSeconds(0.3f);
    EXPECT_NEAR(cube->transform().LocalScale().x, 1.0f, 1e-3f) << "ScaleItem 1";

    zone->ReleaseAll();
    EXPECT_FALSE(cube->GetComponent<Rigidbody>()->isKinematic) << "its own kinematic flag again";
    EXPECT_TRUE(cube->GetComponent<Collider>()->Enabled());
    EXPECT_TRUE(cube->Enabled());
    EXPECT_EQ(cube->transform().Parent(), nullptr);
}

TEST_F(SnapZoneTest, AnItemLetGoBeforeItEnteredIsNotTaken) {
    SnapZone* zone = Zone();
    Pose(true, Vector3(0.0f, 1.0f, 3.0f));
    Step();
    Grabbable* cube = HeldCube("Cube");
    Open();
    Step(9);  // 0.1 s
    cube->GetComponent<Rigidbody>()->isKinematic = true;
    cube->transform().SetPosition(Vector3(0.0f, 1.0f, 1.0f));
    // The cube is now inside and in no hand, but its drop is at least 0.1 s old (9 frames of 1/90
    // s), too old to count as let go here.
    Step(5);
    EXPECT_FALSE(zone->HeldItem);
}

TEST_F(SnapZoneTest, AutoSnapPullsFromTheHandButNotJustAfterALetGo) {
    SnapZone* zone = Zone([](SnapZone& z) { z.AutoSnapItem = true; });
    StepSeconds(0.4f);  // the first 0.5 s of game time count as just after a release
    Grabbable* cube = HeldCube("Cube");
    Step();
    EXPECT_EQ(zone->HeldItem.Get(), cube);
    EXPECT_FALSE(hand->HoldingItem()) << "pulled out of the hand";
    EXPECT_FALSE(cube->BeingHeld);

    zone->ReleaseAll();
    Grip(true, 1.0f);
    hand->GrabGrabbable(cube);
    StepSeconds(0.4f);
    EXPECT_FALSE(zone->HeldItem) << "not within 0.5 s of the zone's last release";
    // 0.4 s + 0.15 s = 0.55 s since ReleaseAll, so the wait is over and the held cube is pulled
    // out again.
    StepSeconds(0.15f);
    EXPECT_EQ(zone->HeldItem.Get(), cube);
}

TEST_F(SnapZoneTest, TheNearestCandidateIsTakenAndTiesKeepTheFirst) {
    SnapZone* zone = Zone();
    Grabbable* a = Cube("A", Vector3(0.1f, 1.0f, 1.0f));
    // A enters the trigger one frame before B, which makes it the first candidate when both are
    // 0.1 m away.
    Step();
    Grabbable* b = Cube("B", Vector3(-0.1f, 1.0f, 1.0f));
    Step();
    // Both just let go inside, at the same distance.
    for (Grabbable* g : {a, b}) g->LastDropTime = Time::GameTime();
    Step();
    EXPECT_EQ(zone->HeldItem.Get(), a);
    EXPECT_EQ(zone->ClosestGrabbable.Get(), a);
    zone->ReleaseAll();
    // A sat at the zone's centre while held, so it is put back at 0.1 m; B at 0.09 m is now nearer
    // and wins although A came first.
    a->transform().SetPosition(Vector3(0.1f, 1.0f, 1.0f));
    b->transform().SetPosition(Vector3(-0.09f, 1.0f, 1.0f));
    Step();
    for (Grabbable* g : {a, b}) g->LastDropTime = Time::GameTime();
    Step();
    EXPECT_EQ(zone->HeldItem.Get(), b);
}

TEST_F(SnapZoneTest, NameFiltersAndRefusedCandidates) {
    // Nobody grabs this cube, so the Slide case, which needs it to be held, is refused.
    Grabbable* other = Cube("Other", Vector3(0.0f, 5.0f, 0.0f));
    const struct {
        const char* name;
        // A name passes if it contains one of the allowed strings, with case respected: Red Cube
        // matches Cube, Red cube does not. An empty allow list lets names through, and an exclude
        // match beats an allow match, as Old Cube shows.
        std::vector<std::string> only, exclude;
        std::function<void(Grabbable&)> setup;
        bool taken;
    } cases[] = {
        {"Pistol", {}, {}, {}, true},
        {"Red Cube", {"Cube"}, {}, {}, true},
        {"Cube Red", {"Cube"}, {}, {}, true},
        {"Cube", {"Cube"}, {}, {}, true},
        {"Red cube", {"Cube"}, {}, {}, false},
        {"Ball", {"Cube", "Ball"}, {}, {}, true},
        {"Ball", {"Cube"}, {}, {}, false},
        {"Old Cube", {"Cube"}, {"Old"}, {}, false},
        {"Slide", {}, {}, [&](Grabbable& g) { g.OtherGrabbableMustBeGrabbed = other; }, false},
        {"Ladder", {}, {}, [](Grabbable& g) { g.CanBeSnappedToSnapZone = false; }, false},
        {"Holster", {}, {}, [](Grabbable& g) { g.gameObject().AddComponent<SnapZone>(); }, false},
    };
    for (const auto& c : cases) {
        SnapZone* zone = Zone([&](SnapZone& z) {
            z.OnlyAllowNames = c.only;
            z.ExcludeTransformNames = c.exclude;
        });
        Grabbable* g = HeldCube(c.name, c.setup);
        Open();
        Step();
        EXPECT_EQ(zone->HeldItem.Get() == g, c.taken) << c.name;
        zone->ReleaseAll();
        DestroyImmediate(&g->gameObject());
        DestroyImmediate(&zone->gameObject());
    }
}

TEST_F(SnapZoneTest, StartingItems) {
    // Moved into the zone at start.
    Grabbable* pistol = Cube("Pistol", Vector3(3.0f, 1.0f, 0.0f));
    SnapZone* a = Zone([&](SnapZone& z) { z.StartingItem = pistol; }, Vector3(0.0f, 1.0f, 1.0f), "A");
    Step();
    EXPECT_EQ(a->HeldItem.Get(), pistol);
    EXPECT_EQ(pistol->transform().Parent(), &a->transform());

    // Preset as held but not yet in a zone: let go, then taken again.
    journal.clear();
    Grabbable* knife = Cube("Knife", Vector3(3.0f, 1.0f, 0.0f));
    SnapZone* b = Zone([&](SnapZone& z) { z.HeldItem = knife; }, Vector3(0.0f, 3.0f, 1.0f), "B");
    Step();
    EXPECT_EQ(journal, (std::vector<std::string>{"B let go of Knife", "B took Knife"}));
    EXPECT_EQ(b->HeldItem.Get(), knife);

    // Already a child of another zone: not taken.
    Grabbable* rod = Cube("Rod", Vector3(0.0f));
    SnapZone* c = Zone([&](SnapZone& z) { z.StartingItem = rod; }, Vector3(0.0f, 5.0f, 1.0f), "C");
    // Parented under B after C is built but before the step in which C handles its starting item,
    // so C meets an item that already sits in another zone.
    rod->transform().SetParent(&b->transform());
    Step();
    EXPECT_NE(c->HeldItem.Get(), rod);

    // Preset as held while already the zone's child: refused, kept, and made the zone's by the frame work.
    Grabbable* gem = Cube("Gem", Vector3(0.0f));
    SnapZone* d = Zone(
        [&](SnapZone& z) {
            gem->transform().SetParent(&z.transform(), false);
            z.HeldItem = gem;
        },
        Vector3(0.0f, 7.0f, 1.0f), "D");
    Step(2);
    EXPECT_EQ(d->HeldItem.Get(), gem);
    EXPECT_FALSE(gem->Enabled());
    EXPECT_FALSE(gem->GetComponent<Collider>()->Enabled());
}

TEST_F(SnapZoneTest, AFullZoneLetsGoOfItsItemBeforeTakingAnother) {
    // A fresh world, so the zone works in the scene's first 0.1 s.
    world.reset();
    // The old world is gone by now, and hand still points into it, so this test fills the zone by
    // direct calls and does not use the hand.
    world = std::make_unique<World>();
    MakeRig();
    auto click = AudioClip::Create("click", 4410, 1, 44100);
    SnapZone* zone = Zone([&](SnapZone& z) {
        z.SoundOnSnap = click;
        z.SoundOnUnsnap = click;
    });
    Grabbable* first = Cube("First", Vector3(3.0f, 1.0f, 0.0f));
    Grabbable* second = Cube("Second", Vector3(3.0f, 3.0f, 0.0f));
    zone->GrabGrabbable(first);
    EXPECT_EQ(SpatialSounds(), 0) << "silent in the first 0.1 s of the scene";
    StepSeconds(0.2f);
    journal.clear();
    // The whole swap happens inside this call: the journal and the two sounds are read without a
    // step in between.
    zone->GrabGrabbable(second);
    EXPECT_EQ(journal, (std::vector<std::string>{"Zone let go of First", "Zone took Second"}));
    EXPECT_EQ(SpatialSounds(), 2) << "the unsnap, then the snap";
    auto* source = GameObject::Find("SpatialAudio - Temp")->GetComponent<AudioSource>();
    EXPECT_NEAR(source->volume, 0.75f, 1e-6f);
    EXPECT_NEAR(source->spatialBlend, 1.0f, 1e-6f);
    EXPECT_FALSE(first->transform().Parent());
}

TEST_F(SnapZoneTest, HandsTakeTheItemOutThroughGrabEquipped) {
    SnapZone* zone = Zone();
    StepSeconds(0.2f);
    const struct {
        Tarn::HoldType hold;
        // Seconds between the take and the attempt. A HoldDown item can leave at once, a Toggle
        // item is refused until it has been in the zone for 0.1 s.
        float wait;
        bool removable;
    } cases[] = {{Tarn::HoldType::HoldDown, 0.0f, true},
                 {Tarn::HoldType::Toggle, 0.0f, false},
                 {Tarn::HoldType::Toggle, 0.1f, true}};
    for (const auto& c : cases) {
        Grabbable* item = Cube("Item", Vector3(3.0f, 1.0f, 0.0f), [&](Grabbable& g) { g.Grabtype = c.hold; });
        zone->GrabGrabbable(item);
        if (c.wait > 0.0f) StepSeconds(c.wait + 0.01f);
        EXPECT_EQ(zone->CanBeRemoved(), c.removable) << static_cast<int>(c.hold) << " " << c.wait;
        zone->GrabEquipped(hand);
        EXPECT_EQ(hand->HeldGrabbable.Get() == item, c.removable);
        // Both calls run in each round: after a success the hand holds the item, after a refusal
        // the zone still does.
        hand->TryRelease();
        zone->ReleaseAll();
        DestroyImmediate(&item->gameObject());
    }
    zone->CanRemoveItem = false;
    Grabbable* locked = Cube("Locked", Vector3(3.0f, 1.0f, 0.0f));
    zone->GrabGrabbable(locked);
    zone->GrabEquipped(hand);
    EXPECT_EQ(zone->HeldItem.Get(), locked);
}

TEST_F(SnapZoneTest, GrabEquippedBringsAFarItemToTheHand) {
    SnapZone* zone = Zone();
    // The item sits at the zone's centre and the hand differs in x alone, so handOffset is their
    // distance. At 0.2 m the item stays where it was when grabbed, at 0.25 m it is moved onto the
    // hand.
    const struct {
        float handOffset;
        bool jumps;
    } cases[] = {{0.2f, false}, {0.25f, true}};
    for (const auto& c : cases) {
        Grabbable* item = Cube("Item", Vector3(3.0f, 1.0f, 0.0f));
        zone->GrabGrabbable(item);
        Pose(true, Vector3(c.handOffset, 1.0f, 1.0f));
        Step();
        Grip(true, 1.0f);
        zone->GrabEquipped(hand);
        const float d = Vec3::Distance(item->transform().Position(), hand->transform().Position());
        EXPECT_EQ(d < 1e-4f, c.jumps) << c.handOffset;
        hand->TryRelease();
        DestroyImmediate(&item->gameObject());
    }
}

TEST_F(SnapZoneTest, DuplicatingZonesHandOutCopies) {
    SnapZone* zone = Zone([](SnapZone& z) { z.DuplicateItemOnGrab = true; });
    Grabbable* clip = Cube("Clip", Vector3(3.0f, 1.0f, 0.0f), [](Grabbable& g) {
        g.gameObject().AddComponent<Tarn::SnapZoneOffset>()->LocalPositionOffset = Vector3(0.0f, 0.05f, 0.0f);
    });
    zone->GrabGrabbable(clip);
    Grip(true, 1.0f);
    zone->GrabEquipped(hand);
    EXPECT_EQ(hand->HeldGrabbable.Get(), clip);
    // ASSERT, because the lines below dereference HeldItem. The copy is there before any step, so
    // GrabEquipped itself makes it.
    ASSERT_TRUE(zone->HeldItem);
    EXPECT_NE(zone->HeldItem.Get(), clip);
    EXPECT_EQ(zone->HeldItem->gameObject().name, "Clip (Clone)");
    EXPECT_NEAR(Vec3::Distance(zone->HeldItem->transform().LocalPosition(), Vector3(0.0f, 0.05f, 0.0f)), 0.0f,
                1e-5f);
}

TEST_F(SnapZoneTest, AnItemThatMayNotLeaveComesBackAtOnce) {
    SnapZone* zone = Zone([](SnapZone& z) { z.CanDropItem = false; });
    Grabbable* sword = Cube("Sword", Vector3(3.0f, 1.0f, 0.0f));
    zone->GrabGrabbable(sword);
    Grip(true, 1.0f);
    // CanDropItem off does not stop a hand from taking the item; it decides what happens once the
    // hand lets go.
    zone->GrabEquipped(hand);
    // 2 m from the zone, far outside its trigger, so the return cannot come from an ordinary drop
    // inside.
    Pose(true, Vector3(2.0f, 1.0f, 1.0f));
    Step(5);
    EXPECT_EQ(hand->HeldGrabbable.Get(), sword);
    EXPECT_FALSE(zone->HeldItem);
    Grip(true, 0.0f);
    Step();
    EXPECT_EQ(zone->HeldItem.Get(), sword) << "back the moment no hand holds it";
}

TEST_F(SnapZoneTest, AnItemGrabbedDirectlyOrMovedAwayIsLetGo) {
    SnapZone* zone = Zone();
    Grabbable* cube = Cube("Cube", Vector3(3.0f, 1.0f, 0.0f));
    zone->GrabGrabbable(cube);
    Step();
    Grip(true, 1.0f);
    // Goes around GrabEquipped, so the zone learns of the loss on its next step and empties
    // itself.
    hand->GrabGrabbable(cube);
    Step();
    EXPECT_FALSE(zone->HeldItem);
    hand->TryRelease();

    zone->GrabGrabbable(cube);
    Step();
    // No hand is involved this time: an item that is no longer the zone's child is let go as well.
    cube->transform().SetParent(nullptr, true);
    Step();
    EXPECT_FALSE(zone->HeldItem);
}

TEST_F(SnapZoneTest, ItemsEaseToTheirZoneScale) {
    SnapZone* zone = Zone([](SnapZone& z) { z.ScaleItem = 0.5f; });
    Grabbable* plain = Cube("Plain", Vector3(3.0f, 1.0f, 0.0f));
    zone->GrabGrabbable(plain);
    Step();
    // Starting from 1 with a target of 0.5, one step should give 1 - 0.5 / 3 = 0.833.
    const float afterOne = plain->transform().LocalScale().x;
    // One frame moves a third of the way (30 x 1/90).
    EXPECT_NEAR(afterOne, 1.0f - (1.0f - 0.5f) / 3.0f, 1e-3f);
    StepSeconds(0.5f);
    EXPECT_NEAR(plain->transform().LocalScale().x, 0.5f, 1e-3f);
    zone->ReleaseAll();
    EXPECT_NEAR(plain->transform().LocalScale().x, 1.0f, 1e-6f) << "back at once";

    Grabbable* own = Cube("Own", Vector3(3.0f, 1.0f, 0.0f), [](Grabbable& g) {
        g.gameObject().AddComponent<Tarn::SnapZoneScale>()->Scale = 0.25f;
    });
    zone->GrabGrabbable(own);
    StepSeconds(0.5f);
    EXPECT_NEAR(own->transform().LocalScale().x, 0.25f, 1e-3f) << "the item's own scale first";
}

TEST_F(SnapZoneTest, AnUnparentedItemIsHeldInPlaceEveryStep) {
    SnapZone* zone = Zone([](SnapZone& z) { z.ParentObjectToSnapZone = false; });
    Grabbable* cube = Cube("Cube", Vector3(3.0f, 1.0f, 0.0f), [](Grabbable& g) {
        auto* offset = g.gameObject().AddComponent<Tarn::SnapZoneOffset>();
        offset->LocalPositionOffset = Vector3(0.0f, 0.1f, 0.0f);
        offset->LocalRotationOffset = Vector3(0.0f, 90.0f, 0.0f);
    });
    zone->GrabGrabbable(cube);
    EXPECT_EQ(cube->transform().Parent(), nullptr);
    // The item has no parent to carry it along, so the zone must place it again: (1, 1, 1) plus
    // the offset (0, 0.1, 0) gives (1, 1.1, 1).
    zone->transform().SetPosition(Vector3(1.0f, 1.0f, 1.0f));
    Step(2);
    EXPECT_NEAR(Vec3::Distance(cube->transform().Position(), Vector3(1.0f, 1.1f, 1.0f)), 0.0f, 1e-4f);
    EXPECT_LT(Quat::Angle(cube->transform().Rotation(), Quat::Euler(0.0f, 90.0f, 0.0f)), 0.01f);
}

TEST_F(SnapZoneTest, AColliderThatWasOffBeforeTheTakeIsOnAfterTheRelease) {
    SnapZone* zone = Zone();
    Grabbable* cube = Cube("Cube", Vector3(3.0f, 1.0f, 0.0f));
    // A collider on a child object, already off, shows two things: the release reaches child
    // objects, and it turns colliders on rather than restoring their earlier state.
    GameObject* extra = Make("Extra", &cube->transform());
    auto* off = extra->AddComponent<BoxCollider>();
    off->SetEnabled(false);
    zone->GrabGrabbable(cube);
    zone->ReleaseAll();
    EXPECT_TRUE(off->Enabled());
}

// Grabbing the zone's own Grabbable re-enters the grab: its OnGrab takes the item out into the hand,
// which drops the zone's Grabbable, and then the outer grab resumes.
TEST_F(SnapZoneTest, GrabbingTheZoneItselfLeavesTheItemInTheHand) {
    for (const bool parentHandModel : {false, true}) {
        GameObject* model = Make("Model", &hand->transform());
        hand->HandsGraphics = &model->transform();
        SnapZone* zone = Zone([&](SnapZone& z) {
            auto* own = z.gameObject().AddComponent<Grabbable>();
            own->GrabPhysics = Tarn::GrabPhysicsMode::None;
            own->ParentHandModel = parentHandModel;
            z.gameObject().AddComponent<EquipOnGrab>()->zone = &z;
        });
        Grabbable* item = Cube("Item", Vector3(3.0f, 1.0f, 0.0f));
        zone->GrabGrabbable(item);
        Step(2);
        auto* own = zone->GetComponent<Grabbable>();
        // The item's own Grabbable is disabled while it is in the zone, so the hand finds the
        // zone's instead.
        EXPECT_EQ(hand->GrabsInTrigger()->ClosestGrabbable.Get(), own) << "offered while it holds something";
        Grip(true, 1.0f);
        // This one step runs the full chain: the closing grip grabs the zone, OnGrab calls
        // GrabEquipped, and the item replaces the zone's Grabbable in the hand.
        Step();
        EXPECT_EQ(hand->HeldGrabbable.Get(), item);
        EXPECT_FALSE(own->BeingHeld);
        EXPECT_FALSE(zone->HeldItem);
        EXPECT_EQ(model->transform().Parent(), parentHandModel ? &zone->transform() : &item->transform())
            << "with ParentHandModel on, the resumed grab parks the hand model on the zone";
        hand->TryRelease();
        DestroyImmediate(&zone->gameObject());
        DestroyImmediate(&item->gameObject());
        DestroyImmediate(model);
        hand->HandsGraphics = nullptr;
        // The grip must be open for a frame, so that closing it in the next round starts a new
        // grab.
        Grip(true, 0.0f);
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
