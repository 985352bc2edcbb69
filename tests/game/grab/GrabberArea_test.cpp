/*
 * Steps a physics world so that moving hands enter and leave a trigger area, then checks the
 * area's list of them and its pick of a free one. The fixture places one area, and each hand
 * starts outside it and changes the list only once it is moved and stepped.
 */
#include "game/grab/GrabberArea.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class GrabberAreaTest : public WorldTest {
protected:
    GrabberAreaTest() {
        GameObject* zone = Make("Area");
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        area = zone->AddComponent<Tarn::GrabberArea>();
    }
    // A hand away from the area, with one or two trigger spheres.
    Tarn::Grabber* Hand(const char* name, int spheres = 1) {
        GameObject* hand = Make(name);
        // Far enough away that creating a hand adds nothing to the area's list.
        hand->transform().SetPosition({5, 0, 0});
        hand->AddComponent<Rigidbody>()->isKinematic = true;
        for (int i = 0; i < spheres; ++i) {
            auto* s = hand->AddComponent<SphereCollider>();
            s->radius = 0.05f;
            s->isTrigger = true;
            // Centres lie 0.2 apart, so a hand at x = -0.1 has them at -0.1 and 0.1, and at 0.4
            // they are at 0.4 and 0.6.
            s->center = Vector3(0.2f * static_cast<float>(i), 0, 0);
        }
        return hand->AddComponent<Tarn::Grabber>();
    }
    void MoveTo(Tarn::Grabber* hand, const Vector3& at) {
        hand->transform().SetPosition(at);
        Step(3);
    }
    Tarn::GrabberArea* area = nullptr;
};

TEST_F(GrabberAreaTest, ListsEachHandOnceInOrderOfEntryAndNamesTheFirstFreeOne) {
    EXPECT_EQ(area->GetOpenGrabber(), nullptr);
    Tarn::Grabber* first = Hand("First", /*spheres=*/2);
    Tarn::Grabber* second = Hand("Second");
    MoveTo(first, {-0.1f, 0, 0});  // both spheres inside
    MoveTo(second, {0, 0.2f, 0});
    ASSERT_TRUE(area->grabbersInArea);
    // Three spheres are inside, but they belong to two hands.
    EXPECT_EQ(area->grabbersInArea->size(), 2u);
    EXPECT_EQ(area->GetOpenGrabber(), first);
    EXPECT_EQ(area->InArea.Get(), first);

    first->HeldGrabbable = Make("Held")->AddComponent<Tarn::Grabbable>();
    EXPECT_EQ(area->GetOpenGrabber(), second);
    first->HeldGrabbable = nullptr;

    MoveTo(first, {0.4f, 0, 0});  // one sphere leaves: the hand is gone from the list
    EXPECT_EQ(area->GetOpenGrabber(), second);
}

}  // namespace
}  // namespace tarn::test
