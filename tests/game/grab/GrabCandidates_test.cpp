/*
 * Tests how a hand's GrabbablesInTrigger chooses what can be grabbed, and how a RemoteGrabber
 * feeds it distant objects. Colliders inside the hand's trigger form the near list, from which the
 * closest valid object is picked; remote entries are added from outside and offered only when
 * there is no near pick. Each refresh drops invalid near entries first and then validates the
 * pick, so an object can be listed without being chosen. Tests place objects around the hand at
 * (0, 1, 0) and step frames, since both trigger messages and refreshes need them.
 */
#include <string>
#include <vector>

#include "game/grab/RemoteGrabber.h"
#include "game/grab/SnapZone.h"
#include "tests/support/GrabTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;
using Tarn::GrabbablesInTrigger;
using Tarn::RemoteGrabber;

class GrabCandidatesTest : public GrabTest {
protected:
    void SetUp() override {
        Pose(true, Vector3(0.0f, 1.0f, 0.0f));
        hand = Hand(true, {}, 0.25f);
        finder = hand->GetComponent<GrabbablesInTrigger>();
        Step();
    }
    // Registers the object with the finder by hand, doing the work of a RemoteGrabber, so these
    // tests depend on the finder's own checks alone.
    Grabbable* Remote(const std::string& name, const Vector3& position, float distance = 2.0f) {
        Grabbable* g = Cube(name, position, [&](Grabbable& c) {
            c.RemoteGrabbable = true;
            c.RemoteGrabDistance = distance;
        });
        finder->AddValidRemoteGrabbable(g->GetComponent<Collider>(), g);
        return g;
    }
    // Gives the names of the colliders' objects in list order, not those of the grabbables. That
    // is how a test tells a handle's entry from its body's when both stand for the same grabbable.
    std::vector<std::string> Nearby() const {
        std::vector<std::string> out;
        for (const auto& e : finder->NearbyGrabbables) out.push_back(e.collider->gameObject().name);
        return out;
    }

    Tarn::Grabber* hand = nullptr;
    GrabbablesInTrigger* finder = nullptr;
};

// A gets a frame of its own before B appears, which fixes the order in the list. Both are 0.1 m
// away, so B must be strictly closer to take over, as it is at 0.09 m.
TEST_F(GrabCandidatesTest, OnEqualDistancesTheFirstAddedStaysThePick) {
    Grabbable* a = Cube("A", Vector3(0.1f, 1.0f, 0.0f));
    Step();
    Grabbable* b = Cube("B", Vector3(-0.1f, 1.0f, 0.0f));
    Step(2);
    EXPECT_EQ(Nearby(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(finder->ClosestGrabbable.Get(), a);
    b->transform().SetPosition(Vector3(-0.09f, 1.0f, 0.0f));
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), b);
}

TEST_F(GrabCandidatesTest, TwoCollidersOfOneObjectAreTwoEntries) {
    Grabbable* g =
        Cube("Body", Vector3(0.0f, 1.0f, 0.1f), [](Grabbable& c) { c.MakeChildCollidersGrabbable = true; });
    GameObject* handle = Make("Handle", &g->transform());
    // 0.1 m back from a body at z = 0.1 puts the handle right at the hand, so both colliders are
    // in the trigger.
    handle->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.1f));
    handle->AddComponent<BoxCollider>()->size = Vector3(0.05f);
    handle->AddComponent<Tarn::GrabbableChild>()->ParentGrabbable = g;
    Step(2);
    ASSERT_EQ(finder->NearbyGrabbables.Count(), 2u);
    for (const auto& e : finder->NearbyGrabbables) EXPECT_EQ(e.grabbable.Get(), g);
    // The body leaves, the handle stays.
    g->GetComponent<BoxCollider>()->center = Vector3(0.0f, 0.0f, 2.0f);
    Step(2);
    EXPECT_EQ(Nearby(), (std::vector<std::string>{"Handle"}));
    EXPECT_EQ(finder->ClosestGrabbable.Get(), g);
}

// The body, 0.6 m away, is out of the trigger's reach; only the handle, set back by 0.6 m to the
// hand itself, can bring the object into the list.
TEST_F(GrabCandidatesTest, AChildColliderStandsForItsParent) {
    Grabbable* g =
        Cube("Body", Vector3(0.0f, 1.0f, 0.6f), [](Grabbable& c) { c.MakeChildCollidersGrabbable = true; });
    GameObject* handle = Make("Handle", &g->transform());
    handle->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.6f));
    handle->AddComponent<BoxCollider>()->size = Vector3(0.05f);
    // The creation step marks child colliders that have neither marker.
    Grabbable* made = Cube("Made", Vector3(0.0f, 5.0f, 0.0f), [&](Grabbable& c) {
        c.MakeChildCollidersGrabbable = true;
        Make("Grip", &c.transform())->AddComponent<BoxCollider>();
    });
    auto* marker = made->transform().Find("Grip")->gameObject().GetComponent<Tarn::GrabbableChild>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->ParentGrabbable.Get(), made);

    // This handle was added after its object was created, so it gets its marker by hand, unlike
    // the grip above.
    handle->AddComponent<Tarn::GrabbableChild>()->ParentGrabbable = g;
    Step(2);
    EXPECT_EQ(Nearby(), (std::vector<std::string>{"Handle"}));
    EXPECT_EQ(finder->ClosestGrabbable.Get(), g);
}

// Switching the object back on is not enough, because its collider never left the trigger and no
// enter message comes. Moving it 2 m away and back produces one.
TEST_F(GrabCandidatesTest, AnObjectSwitchedOffIsDroppedAndNeedsANewEnter) {
    Grabbable* g = Cube("Cube", Vector3(0.0f, 1.0f, 0.05f));
    Step();
    ASSERT_EQ(finder->ClosestGrabbable.Get(), g);
    g->SetEnabled(false);
    Step();
    EXPECT_TRUE(finder->NearbyGrabbables.Empty());
    EXPECT_EQ(finder->ClosestGrabbable.Get(), nullptr);
    g->SetEnabled(true);
    Step(2);
    EXPECT_EQ(finder->ClosestGrabbable.Get(), nullptr) << "no new trigger enter yet";
    g->transform().SetPosition(Vector3(0.0f, 1.0f, 2.0f));
    Step();
    g->transform().SetPosition(Vector3(0.0f, 1.0f, 0.05f));
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), g);
}

TEST_F(GrabCandidatesTest, RemoteCandidatesWithinTheirDistanceAndOnlyWithoutANearOne) {
    const struct {
        float z;
        bool offered;
    } cases[] = {{2.0f, true}, {2.01f, false}, {1.0f, true}};
    // The limit is inclusive: with a distance of 2 m, an object at 2.0 is offered and one at 2.01
    // is not.
    for (const auto& c : cases) {
        Grabbable* g = Remote("Far", Vector3(0.0f, 1.0f, c.z));
        Step();
        EXPECT_EQ(finder->ClosestRemoteGrabbable.Get() == g, c.offered) << c.z;
        DestroyImmediate(&g->gameObject());
    }
    // The fourth remote entry, after the three destroyed in the loop. It is well within its
    // distance, so only the near cube can keep it from being offered.
    Grabbable* far = Remote("Far", Vector3(0.0f, 1.0f, 1.0f));
    Grabbable* near = Cube("Near", Vector3(0.0f, 1.0f, 0.2f));
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), near);
    EXPECT_EQ(finder->ClosestRemoteGrabbable.Get(), nullptr);
    // Remote entries stay until withdrawn, even destroyed ones; the pick skips those.
    EXPECT_EQ(finder->ValidRemoteGrabbables.Count(), 4u);
    EXPECT_FALSE(far->BeingHeld);
}

TEST_F(GrabCandidatesTest, LineTestBlocksOnlyBeyondTheHandsSurroundings) {
    finder->RaycastRemoteGrabbables = true;
    Grabbable* g = Remote("Far", Vector3(0.0f, 1.0f, 1.0f));
    const struct {
        const char* name;
        float wallFace;  // distance of the wall's near face from the hand; 0: no wall
        bool offered;
    } cases[] = {
        {"no wall: the line meets the object itself", 0.0f, true},
        {"a wall 0.05 m from the hand", 0.05f, true},
        {"a wall 0.1 m from the hand", 0.1f, false},
        {"a wall halfway", 0.5f, false},
    };
    // The wall is 0.01 m thick, so its center lies 0.005 m behind its near face: a face at 0.1 m
    // means a center at 0.105 m. A wall at 0.05 m is ignored and one at 0.1 m already blocks.
    for (const auto& c : cases) {
        GameObject* wall = nullptr;
        if (c.wallFace > 0.0f)
            wall = Wall("Wall", Vector3(0.0f, 1.0f, c.wallFace + 0.005f), Vector3(1.0f, 1.0f, 0.01f));
        Step();
        EXPECT_EQ(finder->ClosestRemoteGrabbable.Get() == g, c.offered) << c.name;
        if (wall) DestroyImmediate(wall);
    }
}

TEST_F(GrabCandidatesTest, ATriggerWallDoesNotBlockAndAChildOfTheObjectDoes) {
    finder->RaycastRemoteGrabbables = true;
    Grabbable* g = Remote("Far", Vector3(0.0f, 1.0f, 1.0f));
    GameObject* glass = Wall("Glass", Vector3(0.0f, 1.0f, 0.5f), Vector3(1.0f, 1.0f, 0.01f));
    glass->GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    EXPECT_EQ(finder->ClosestRemoteGrabbable.Get(), g);
    // The shield stands 0.2 m in front of the object, across the line from the hand. Being its
    // child does not make it count as the object: the line has to meet the object's own collider.
    GameObject* shield = Make("Shield", &g->transform());
    shield->transform().SetLocalPosition(Vector3(0.0f, 0.0f, -0.2f));
    shield->AddComponent<BoxCollider>()->size = Vector3(0.3f, 0.3f, 0.01f);
    Step();
    EXPECT_EQ(finder->ClosestRemoteGrabbable.Get(), nullptr);
}

TEST_F(GrabCandidatesTest, VisibilityFromTheCameraCountsWhenAsked) {
    GameObject* camera = Make("Camera");
    camera->tag = "MainCamera";
    camera->transform().SetPosition(Vector3(0.0f, 2.0f, 0.0f));
    GameObject* probe = Make("Probe");
    auto* seeing = probe->AddComponent<GrabbablesInTrigger>();
    seeing->RaycastRemoteGrabbables = true;
    seeing->RemoteGrabbablesMustBeVisible = true;
    probe->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
    Grabbable* g = Cube("Far", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& c) { c.RemoteGrabbable = true; });
    seeing->AddValidRemoteGrabbable(g->GetComponent<Collider>(), g);
    // Blocks the camera's line only.
    Wall("Visor", Vector3(0.0f, 1.7f, 0.5f), Vector3(1.0f, 0.4f, 0.01f));
    Step();
    EXPECT_EQ(seeing->ClosestRemoteGrabbable.Get(), nullptr);
    seeing->RemoteGrabbablesMustBeVisible = false;
    Step();
    EXPECT_EQ(seeing->ClosestRemoteGrabbable.Get(), g);
}

// A snap zone is offered only while it holds something, and then the zone itself is the pick, not
// the held item, which here is out of reach at height 5.
TEST_F(GrabCandidatesTest, AnEmptySnapZoneIsNotOffered) {
    Grabbable* holster = Cube("Holster", Vector3(0.0f, 1.0f, 0.05f));
    auto* zone = holster->gameObject().AddComponent<Tarn::SnapZone>();
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), nullptr);
    Grabbable* pistol = Cube("Pistol", Vector3(0.0f, 5.0f, 0.0f));
    zone->HeldItem = pistol;
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), holster);
}

TEST_F(GrabCandidatesTest, BreakDistanceOfTheClosestIsMeasuredFromItsOriginAndOfOthersFromTheirCollider) {
    // The origin 0.31 m from the hand, its collider 0.2 m away.
    Grabbable* g = Cube("Long", Vector3(0.31f, 1.0f, 0.0f), [](Grabbable& c) {
        c.BreakDistance = 0.3f;
        c.MakeChildCollidersGrabbable = true;
    });
    // With the body's own collider off, the object is listed through its end piece alone.
    g->GetComponent<BoxCollider>()->SetEnabled(false);
    GameObject* end = Make("End", &g->transform());
    end->transform().SetLocalPosition(Vector3(-0.11f, 0.0f, 0.0f));
    end->AddComponent<BoxCollider>()->size = Vector3(0.1f);
    end->AddComponent<Tarn::GrabbableChild>()->ParentGrabbable = g;
    finder->UpdateGrabbableFrequency = 1.0f;  // one refresh in the next frame, then by hand
    Step(2);
    EXPECT_EQ(finder->ClosestGrabbable.Get(), g) << "not the closest yet: only sanitizing applied";
    // Called directly because the next automatic refresh is a second away. The collider at 0.31 -
    // 0.11 = 0.2 m is within the break distance of 0.3 and stays listed, but the origin at 0.31 m
    // is beyond it, so the pick is dropped.
    finder->UpdateNearbyGrabbables();
    EXPECT_EQ(Nearby(), (std::vector<std::string>{"End"})) << "passes sanitizing";
    EXPECT_EQ(finder->ClosestGrabbable.Get(), nullptr) << "fails validation as the closest";

    // Beyond its break distance measured from its collider, it is gone from the list.
    g->BreakDistance = 0.15f;
    // Now 0.2 m to the collider exceeds 0.15, so the entry itself is removed, not just the pick.
    finder->UpdateNearbyGrabbables();
    EXPECT_TRUE(finder->NearbyGrabbables.Empty());
}

TEST_F(GrabCandidatesTest, TheNearPickChangesAtMostEveryRefreshInterval) {
    finder->UpdateGrabbableFrequency = 0.1f;
    Grabbable* a = Cube("A", Vector3(0.0f, 1.0f, 0.2f));
    Step(10);
    ASSERT_EQ(finder->ClosestGrabbable.Get(), a);
    const float refreshed = Time::GameTime();
    Grabbable* b = Cube("B", Vector3(0.0f, 1.0f, 0.05f));
    int frames = 0;
    // The limit of 30 frames ends the loop if B is never picked; the checks below then fail
    // instead of the test hanging.
    while (finder->ClosestGrabbable.Get() == a && frames < 30) {
        Step();
        ++frames;
    }
    EXPECT_EQ(finder->ClosestGrabbable.Get(), b);
    EXPECT_GE(Time::GameTime() - refreshed, 0.0f);
    EXPECT_LE(frames, 10) << "within one interval of 0.1 s";
    EXPECT_GE(frames, 1);
    // Once refreshed, it holds for the interval.
    b->transform().SetPosition(Vector3(0.0f, 1.0f, 0.3f));
    Step();
    EXPECT_EQ(finder->ClosestGrabbable.Get(), b);
    StepSeconds(0.12f);
    EXPECT_EQ(finder->ClosestGrabbable.Get(), a);
}

class RemoteGrabberTest : public GrabCandidatesTest {
protected:
    // A remote sensor on its own kinematic body under the hand, so its trigger's messages stay its own.
    RemoteGrabber* Sensor(Tarn::PhysicsCheckKind kind, float radius = 1.0f) {
        world->BeginBuild(world->ActiveScene());
        GameObject* s = Make("Sensor", &hand->transform());
        s->layer = 2;
        auto* body = s->AddComponent<Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        if (kind == Tarn::PhysicsCheckKind::Trigger) {
            auto* sphere = s->AddComponent<SphereCollider>();
            sphere->isTrigger = true;
            sphere->radius = radius;
        }
        auto* r = s->AddComponent<RemoteGrabber>();
        r->PhysicsCheckType = kind;
        r->ParentGrabber = finder;
        r->RemoteGrabLayers = 1;
        world->EndBuild();
        return r;
    }
    std::vector<std::string> Remotes() const {
        std::vector<std::string> out;
        for (const auto& e : finder->ValidRemoteGrabbables) out.push_back(e.collider->gameObject().name);
        return out;
    }
};

// A and B lie 1 m ahead and 1 m to either side, exactly 45 degrees left and right of the hand.
// Each turn must withdraw the old entry as well as offer the new one, and facing backwards leaves
// none.
TEST_F(RemoteGrabberTest, ARaySweptFromAToBOffersOneAtATime) {
    Sensor(Tarn::PhysicsCheckKind::Raycast);
    auto remote = [](Grabbable& c) { c.RemoteGrabbable = true; };
    Cube("A", Vector3(-1.0f, 1.0f, 1.0f), remote);
    Cube("B", Vector3(1.0f, 1.0f, 1.0f), remote);
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, -45.0f, 0.0f));
    Step(2);
    EXPECT_EQ(Remotes(), (std::vector<std::string>{"A"}));
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 45.0f, 0.0f));
    Step();
    EXPECT_EQ(Remotes(), (std::vector<std::string>{"B"})) << "A withdrawn, B offered in one frame";
    Pose(true, Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, 180.0f, 0.0f));
    Step();
    EXPECT_TRUE(Remotes().empty());
}

TEST_F(RemoteGrabberTest, ASphereSweepFindsWhatARayMisses) {
    // A radius of 0.2 reaches past the cube's sideways offset of 0.15, while the center line runs
    // ahead at x = 0.
    Sensor(Tarn::PhysicsCheckKind::Spherecast)->SphereCastRadius = 0.2f;
    Cube("Aside", Vector3(0.15f, 1.0f, 1.0f), [](Grabbable& c) { c.RemoteGrabbable = true; });
    Step(2);
    EXPECT_EQ(Remotes(), (std::vector<std::string>{"Aside"}));
}

TEST_F(RemoteGrabberTest, TriggerModeIgnoresRayIgnoringAndStaticEntersButRemovesThemOnExit) {
    RemoteGrabber* sensor = Sensor(Tarn::PhysicsCheckKind::Trigger);
    auto remote = [](Grabbable& c) { c.RemoteGrabbable = true; };
    Grabbable* plain = Cube("Plain", Vector3(0.0f, 1.0f, 0.6f), remote);
    Grabbable* hidden = Cube("Hidden", Vector3(0.3f, 1.0f, 0.6f), remote);
    // The layer here and the static flag below are set before the first frame, so they already
    // hold when the trigger enters arrive.
    hidden->gameObject().layer = 2;
    Grabbable* fixed = Cube("Fixed", Vector3(-0.3f, 1.0f, 0.6f), remote);
    fixed->gameObject().isStatic = true;
    Step(2);
    EXPECT_EQ(Remotes(), (std::vector<std::string>{"Plain"}));
    EXPECT_TRUE(finder->RaycastRemoteGrabbables) << "switched on at start";

    // Its enter was ignored, so the entry is put in by hand to show that the exit does not apply
    // the same filter. Moving 5 m on takes all three out of the 1 m sphere.
    finder->AddValidRemoteGrabbable(hidden->GetComponent<Collider>(), hidden);
    for (Grabbable* g : {plain, hidden, fixed})
        g->transform().Translate(Vector3(0.0f, 0.0f, 5.0f), Space::World);
    Step(2);
    EXPECT_TRUE(Remotes().empty());
    (void)sensor;
}

// The check kind is left at its default, which the expected warning shows to be the trigger. Three
// frames make sure that the warning is not repeated each frame.
TEST_F(RemoteGrabberTest, TriggerModeWithoutAColliderWarnsOnce) {
    GameObject* s = Make("Bare");
    auto* r = s->AddComponent<RemoteGrabber>();
    r->ParentGrabber = finder;
    Step(3);
    EXPECT_EQ(
        log.Count("Remote Grabber set to 'Trigger', but no Trigger Collider was found. You may need to add a "
                  "collider, or switch to a different physics check type."),
        1);
}

TEST_F(RemoteGrabberTest, WithoutAParentNothingIsReported) {
    RemoteGrabber* r = Sensor(Tarn::PhysicsCheckKind::Raycast);
    // Cleared after the build but before any frame. The cube lies straight on the ray, so a sensor
    // with a parent would have reported it.
    r->ParentGrabber = nullptr;
    Cube("A", Vector3(0.0f, 1.0f, 1.0f), [](Grabbable& c) { c.RemoteGrabbable = true; });
    Step(2);
    EXPECT_TRUE(Remotes().empty());
}

}  // namespace
}  // namespace tarn::test
