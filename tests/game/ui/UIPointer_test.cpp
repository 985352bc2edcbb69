/*
 * Checks when a UIPointer shows its line and cursor, how far they reach and how large the cursor
 * gets. A test builds the pointer through Pointer, turns the hand with Aim and steps the world;
 * the module's raycast then fills the record read through Data and Hit, and the pointer draws from
 * that result. After a new aim the tests step two frames, since the pointer may draw before the
 * raycast of the same frame.
 */
#include "engine/physics/BoxCollider.h"
#include "tests/game/ui/UiInputTest.h"

namespace tarn::test {
namespace {

// A pointer with a cursor template on the right hand, a panel 2 m ahead and a head camera behind.
class UIPointerTest : public UiInputTest {
protected:
    void SetUp() override {
        cursorTemplate = Resources::CreateTemplate("Cursor");
        panel = MakePanel();
        eye = Make("Head");
        // The cursor is sized by its distance from the camera carrying this tag, so tests move
        // this object to change the scale.
        eye->tag = "MainCamera";
        eye->AddComponent<Camera>();
        eye->transform().SetPosition(Vector3(0, 0, -1));
    }
    UIPointer* Pointer(const std::function<void(UIPointer&)>& settings = {}) {
        // The cursor is set before the caller's settings run, and both happen before the pointer
        // wakes.
        return MakePointer([&](UIPointer& p) {
            p.cursor = cursorTemplate;
            if (settings) settings(p);
        });
    }
    LineRenderer& Line(UIPointer& p) const { return *p.lineRenderer; }
    // Point 1 is the far end. The line is in the pointer's local space, so z is its length along
    // the aim.
    static float LineEnd(UIPointer& p) { return p.lineRenderer->GetPosition(1).z; }

    GameObject* cursorTemplate = nullptr;
    Canvas* panel = nullptr;
    GameObject* eye = nullptr;
};

TEST_F(UIPointerTest, LineAndCursorReachTowardsTheHit) {
    UIPointer* p = Pointer();
    GameObject* cursor = p->CursorInstance();
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->transform().Parent(), &p->transform());
    Aim(OnPanel({0, 0}));
    Step(2);

    EXPECT_TRUE(Line(*p).enabled());
    EXPECT_FALSE(Line(*p).useWorldSpace);
    EXPECT_EQ(Line(*p).GetPosition(0), Vector3(0.0f));
    // The line stops at 80% of the hit distance: 2 m * 0.8 = 1.6 m.
    EXPECT_NEAR(LineEnd(*p), 1.6f, 1e-4f);
    EXPECT_TRUE(cursor->ActiveSelf());
    // The cursor goes nearly the whole way, 0.1 mm short of the panel at 2 m.
    EXPECT_NEAR(cursor->transform().LocalPosition().z, 1.9999f, 1e-4f);
    // Lying on the panel: its forward axis along the hit normal, back towards the hand.
    EXPECT_NEAR(cursor->transform().Forward().z, -1.0f, 1e-4f);

    // Off the panel: both hidden.
    Aim(Vector3(0, 5, 2));
    Step(2);
    EXPECT_FALSE(Line(*p).enabled());
    EXPECT_FALSE(cursor->ActiveSelf());
}

TEST_F(UIPointerTest, WithoutAHitAFixedLineCanShowInstead) {
    UIPointer* p = Pointer([](UIPointer& u) { u.HidePointerIfNoObjectsFound = false; });
    Aim(Vector3(0, 5, 2));
    Step(2);
    EXPECT_TRUE(Line(*p).enabled());
    // With nothing hit the line has a fixed length of 0.4 m, while the cursor stays hidden for
    // want of a surface to lie on.
    EXPECT_NEAR(LineEnd(*p), 0.4f, 1e-6f);
    EXPECT_FALSE(p->CursorInstance()->ActiveSelf());
}

TEST_F(UIPointerTest, MaxDistanceOfThePointerEventsOnTheHitObjectAloneHidesThePointer) {
    Image* parent = MakeElement<Image>("Group", panel->transform(), {0, 0}, {80, 40});
    Image* element = MakeElement<Image>("Element", parent->transform(), {0, 0}, {40, 20});
    UIPointer* p = Pointer();
    Aim(OnPanel({0, 0}));
    Step(2);
    const float reported = Data().pointerCurrentRaycast.distance;
    ASSERT_EQ(Hit(), &element->gameObject());

    // A parent's PointerEvents is not consulted, however short its reach.
    parent->gameObject().AddComponent<PointerEvents>()->MaxDistance = 0.5f;
    Step();
    EXPECT_TRUE(Line(*p).enabled());

    auto* events = element->gameObject().AddComponent<PointerEvents>();
    // The limit is inclusive: a reach equal to the reported distance still shows the pointer, and
    // the next smaller float hides it.
    for (const auto& [maxDistance, shown] :
         {std::pair{reported, true}, std::pair{std::nextafter(reported, 0.0f), false}}) {
        events->MaxDistance = maxDistance;
        Step();
        EXPECT_EQ(Line(*p).enabled(), shown) << maxDistance;
        EXPECT_EQ(p->CursorInstance()->ActiveSelf(), shown) << maxDistance;
    }
}

TEST_F(UIPointerTest, APhysicsHitShowsThePointerOnlyWithPointerEventsInRange) {
    MakeModule([](VRUISystem& m) { m.AddPhysicsRaycaster = true, m.PhysicsRaycasterEventMask = ~0; });
    // The panel stands at 2 m, in front of the crate at 3 m, and would take the hit first.
    panel->gameObject().SetActive(false);
    GameObject* crate = Make("Crate");
    crate->transform().SetPosition(Vector3(0, 0, 3));
    crate->AddComponent<BoxCollider>()->size = Vector3(1.0f);
    UIPointer* p = Pointer();
    Aim(Vector3(0, 0, 3));
    Step(2);
    ASSERT_EQ(Hit(), crate);
    // The raycast did hit the crate, so it is the missing PointerEvents that keeps the line
    // hidden.
    EXPECT_FALSE(Line(*p).enabled());

    crate->AddComponent<PointerEvents>()->MaxDistance = 10.0f;
    Step();
    EXPECT_TRUE(Line(*p).enabled());
    EXPECT_NEAR(LineEnd(*p), 2.5f * 0.8f, 1e-3f);  // the box's near face is 2.5 m ahead

    // Without a cursor neither rule applies: the line goes to every hit.
    Destroy(crate->GetComponent<PointerEvents>());
    // The crate is back to having no PointerEvents, the state that hid the first pointer; this one
    // differs in having no cursor.
    UIPointer* bare = MakePointer();
    Step(2);
    EXPECT_EQ(bare->CursorInstance(), nullptr);
    EXPECT_TRUE(Line(*bare).enabled());
}

TEST_F(UIPointerTest, TheCursorScalesWithItsDistanceFromTheHeadWithinItsBounds) {
    // The factor is the distance in metres held between 0.6 and 6: 10 m gives 6, 0.3 m gives 0.6
    // and 2 m stays 2.
    const struct {
        float headToCursor;
        float factor;
    } cases[] = {{10.0f, 6.0f}, {0.3f, 0.6f}, {2.0f, 2.0f}};
    // Both settings of CursorScaling expect the same factors.
    for (const bool scaling : {true, false}) {
        UIPointer* p = Pointer([scaling](UIPointer& u) { u.CursorScaling = scaling; });
        Aim(OnPanel({0, 0}));
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.headToCursor << (scaling ? " scaling" : " not scaling"));
            // The cursor lies at about z = 2, so the head is placed back from there: for 10 m it
            // goes to z = -8.
            eye->transform().SetPosition(Vector3(0, 0, 2.0f - c.headToCursor));
            Step(2);  // the pointer may draw before the module's pass of the frame
            EXPECT_NEAR(p->CursorInstance()->transform().LocalScale().x, c.factor, 1e-3f);
        }
        // Removes this round's pointer, so the next round measures a new one with the other
        // setting.
        Destroy(&p->gameObject());
        Step();
    }
}

TEST_F(UIPointerTest, WithoutAMainCameraTheCursorKeepsItsScale) {
    UIPointer* p = Pointer();
    Aim(OnPanel({0, 0}));
    eye->transform().SetPosition(Vector3(0, 0, -2));  // 4 m from the cursor
    Step(2);
    eye->SetActive(false);
    panel->transform().SetPosition(Vector3(0, 0, 1));
    Step(2);
    // With the camera off the cursor still follows the panel to 1 m but keeps its factor of 4;
    // measured from the head at z = -2 it would be 3.
    EXPECT_NEAR(p->CursorInstance()->transform().LocalScale().x, 4.0f, 1e-3f);
    EXPECT_NEAR(p->CursorInstance()->transform().LocalPosition().z, 0.9999f, 1e-4f);
}

TEST_F(UIPointerTest, AHitAtDistanceZeroShowsNeitherCursorNorLine) {
    UIPointer* p = Pointer();
    panel->transform().SetPosition(Vector3(0, 0, 0));  // its plane runs through the hand
    Aim(Vector3(0, 0, 1));
    Step(2);
    // The panel is still hit, so the pointer is hidden because of the zero distance and not for
    // lack of a target.
    ASSERT_NE(Hit(), nullptr);
    EXPECT_EQ(Data().pointerCurrentRaycast.distance, 0.0f);
    EXPECT_FALSE(Line(*p).enabled());
    EXPECT_FALSE(p->CursorInstance()->ActiveSelf());
}

}  // namespace
}  // namespace tarn::test
