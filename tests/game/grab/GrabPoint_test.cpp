/*
 * Checks which grab point a Grabbable offers to a hand, and how a point meant for both hands is
 * split into a right one and a mirrored left one. Add creates children of the item and enters them
 * in its list; Choice sets the hand's side and turn, asks for the closest point and returns its
 * name. Neither the item nor the hand is moved, so a point's local position sets its distance and
 * the two yaws set the angle between them. A left hand's first request can add entries to the
 * list, so the order of requests matters in the mirroring tests.
 */
#include <string>
#include <vector>

#include "game/grab/GrabPoint.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::ControllerHand;
using Tarn::GrabPoint;

// A grab point as a scene places it: a child of the grabbable, turned about y.
struct PointSpec {
    std::string name;
    Vector3 position;
    // The tables fill these fields by position, so their order must not change. For example {"A",
    // near, 0, true, true, true, 45} means yaw 0, with a GrabPoint, valid for both hands, limit
    // 45.
    float yaw = 0.0f;
    bool hasGrabPoint = true;
    bool left = true, right = true;
    // Two directions are never more than 180 degrees apart, so a limit of 360 rules nothing out.
    float maxDegrees = 360.0f;
};

class GrabPointTest : public WorldTest {
protected:
    void SetUp() override {
        item = Make("Item")->AddComponent<Tarn::Grabbable>();
        hand = Make("Hand")->AddComponent<Tarn::Grabber>();
    }
    // Entries are searched in the order of these calls, and that order decides ties and which
    // angle later points have to beat.
    Transform* Add(const PointSpec& s) {
        GameObject* g = Make(s.name, &item->transform());
        g->transform().SetLocalPosition(s.position);
        g->transform().SetLocalEulerAngles(Vector3(0.0f, s.yaw, 0.0f));
        // Without the component the entry is a bare transform, with no hand flags and no angle
        // limit.
        if (s.hasGrabPoint) {
            auto* p = g->AddComponent<GrabPoint>();
            p->LeftHandIsValid = s.left;
            p->RightHandIsValid = s.right;
            p->MaxDegreeDifferenceAllowed = s.maxDegrees;
        }
        item->GrabPoints.push_back(&g->transform());
        return &g->transform();
    }
    // Side and turn are both set on each call, so a choice does not depend on the one before it. A
    // null result becomes "none" and can be compared like a name.
    std::string Choice(ControllerHand side, float handYaw = 0.0f) {
        hand->HandSide = side;
        hand->transform().SetRotation(Quat::Euler(0.0f, handYaw, 0.0f));
        Transform* t = item->GetClosestGrabPoint(hand);
        return t ? t->gameObject().name : "none";
    }

    Tarn::Grabbable* item = nullptr;
    Tarn::Grabber* hand = nullptr;
};

TEST_F(GrabPointTest, ChoosesByDistanceHandAndAngle) {
    const Vector3 near(0, 0, 0.1f), mid(0, 0, 0.2f), far(0, 0, 0.3f);
    const struct {
        const char* name;
        // The order of the entries is part of each case. A and B both 0.2 away with the same yaw
        // give B, because an equal candidate replaces the earlier one. With A at 60 degrees and an
        // open limit, then B nearer at 70 with a limit of 90, A wins: it has already set the best
        // angle to 60, which B does not reach although it is within its own limit.
        std::vector<PointSpec> points;
        ControllerHand side;
        // A turn of 50 against a point at yaw 0 is 5 degrees past that point's limit of 45, so it
        // drops out even when it is nearest and the only one.
        float handYaw;
        // In the case with a plain transform between two limited points, A sets the best angle to
        // 10, Plain wins on distance at 0.2, and B, nearer at 0.1, still fails with 20 against 10.
        // Had Plain cleared the best angle, B would have won.
        std::string expected;
    } cases[] = {
        {"a full tie goes to the later entry",
         {{"A", mid}, {"B", Vector3(0.2f, 0, 0)}},
         ControllerHand::Right,
         0,
         "B"},
        {"at 360 the nearest wins whatever the turn",
         {{"A", mid, 10}, {"B", near, 170}},
         ControllerHand::Right,
         0,
         "B"},
        {"a 360 point lowers the best angle for later limited ones",
         {{"A", mid, 60}, {"B", near, 70, true, true, true, 90}},
         ControllerHand::Right,
         0,
         "A"},
        {"a 45 degree point is skipped with the hand turned 50",
         {{"A", near, 0, true, true, true, 45}},
         ControllerHand::Right,
         50,
         "none"},
        {"the turned hand falls back to a farther open point",
         {{"Open", far}, {"Limited", near, 0, true, true, true, 45}},
         ControllerHand::Right,
         50,
         "Open"},
        {"a nearer point at 30 loses to an earlier one at 20",
         {{"A", mid, 20, true, true, true, 90}, {"B", near, 30, true, true, true, 90}},
         ControllerHand::Right,
         0,
         "A"},
        {"a right-only point is never the left hand's",
         {{"Right", near, 0, true, false, true}, {"Both", far}},
         ControllerHand::Left,
         0,
         "Both"},
        {"a point for neither hand is never chosen by the left",
         {{"Neither", near, 0, true, false, false}},
         ControllerHand::Left,
         0,
         "none"},
        {"a point for neither hand is never chosen by the right",
         {{"Neither", near, 0, true, false, false}},
         ControllerHand::Right,
         0,
         "none"},
        {"side None takes a right-only point",
         {{"Right", near, 0, true, false, true}},
         ControllerHand::None,
         0,
         "Right"},
        {"side None takes a point for neither hand",
         {{"Neither", near, 0, true, false, false}},
         ControllerHand::None,
         0,
         "Neither"},
        {"a plain transform competes on distance alone",
         {{"A", mid}, {"Plain", near, 90, false}},
         ControllerHand::Right,
         0,
         "Plain"},
        {"a plain transform keeps the best angle",
         {{"A", far, 10, true, true, true, 90},
          {"Plain", mid, 0, false},
          {"B", near, 20, true, true, true, 90}},
         ControllerHand::Right,
         0,
         "Plain"},
        {"no grab points", {}, ControllerHand::Right, 0, "none"},
    };
    for (const auto& c : cases) {
        // The children of the last case are destroyed before the list is cleared, since the list
        // is the way to reach them.
        for (const Ref<Transform>& t : item->GrabPoints)
            if (t) DestroyImmediate(&t->gameObject());
        item->GrabPoints.clear();
        for (const PointSpec& p : c.points) Add(p);
        EXPECT_EQ(Choice(c.side, c.handYaw), c.expected) << c.name;
    }
}

TEST_F(GrabPointTest, DestroyedEntriesAreSkipped) {
    Transform* nearest = Add({"Near", Vector3(0, 0, 0.1f)});
    Add({"Far", Vector3(0, 0, 0.3f)});
    // The entry stays in the list as an empty reference, ahead of "Far". The search has to step
    // over it instead of stopping there.
    DestroyImmediate(&nearest->gameObject());
    EXPECT_EQ(Choice(ControllerHand::Right), "Far");
}

TEST_F(GrabPointTest, FirstLeftHandChoiceMirrorsOnceAndLaterChoicesReuseTheCopies) {
    Transform* source = Add({"Grip", Vector3(0.05f, 0.02f, 0.1f)});
    source->SetLocalEulerAngles(Vector3(10.0f, 20.0f, 30.0f));
    auto* point = source->gameObject().GetComponent<GrabPoint>();
    // The flag is set after the point was added and still takes effect, because mirroring waits
    // for a left hand to ask.
    point->InvertLeftHand = true;

    EXPECT_EQ(Choice(ControllerHand::Right), "Grip");
    EXPECT_EQ(item->GrabPoints.size(), 1u) << "a right hand mirrors nothing";

    // The copy is chosen because the source has given up its left side. Mirroring leaves the
    // distance from the hand as it was, so distance alone could not tell them apart.
    EXPECT_EQ(Choice(ControllerHand::Left), "Grip (Clone)");
    ASSERT_EQ(item->GrabPoints.size(), 2u);
    // The copy is appended, so the source keeps index 0.
    Transform* copy = item->GrabPoints[1].Get();
    EXPECT_EQ(copy->Parent(), &item->transform()) << "a sibling of its source";
    // With the default flags only x of the position changes sign, and y and z of the angles:
    // (0.05, 0.02, 0.1) becomes (-0.05, 0.02, 0.1), and (10, 20, 30) becomes (10, -20, -30).
    const Vector3 p = copy->LocalPosition();
    EXPECT_NEAR(p.x, -0.05f, 1e-6f);
    EXPECT_NEAR(p.y, 0.02f, 1e-6f);
    EXPECT_NEAR(p.z, 0.1f, 1e-6f);
    const Quaternion expected = Quat::Euler(10.0f, -20.0f, -30.0f);
    // Compares the angle between the rotations, since Euler angles can read back in another form,
    // such as 340 for -20.
    EXPECT_LT(Quat::Angle(copy->LocalRotation(), expected), 0.01f);

    auto* mirrored = copy->gameObject().GetComponent<GrabPoint>();
    EXPECT_TRUE(mirrored->LeftHandIsValid);
    EXPECT_FALSE(mirrored->RightHandIsValid);
    // InvertLeftHand ends up false on both points, so neither is mirrored again and the list stays
    // at two entries.
    EXPECT_FALSE(mirrored->InvertLeftHand);
    EXPECT_FALSE(point->LeftHandIsValid);
    EXPECT_TRUE(point->RightHandIsValid);
    EXPECT_FALSE(point->InvertLeftHand);

    EXPECT_EQ(Choice(ControllerHand::Left), "Grip (Clone)");
    EXPECT_EQ(Choice(ControllerHand::Right), "Grip");
    EXPECT_EQ(item->GrabPoints.size(), 2u);
}

TEST_F(GrabPointTest, MirrorFlagsPickTheNegatedAxes) {
    GameObject* g = Make("Point", &item->transform());
    g->transform().SetLocalPosition(Vector3(1, 2, 3));
    g->transform().SetLocalEulerAngles(Vector3(10, 20, 30));
    auto* p = g->AddComponent<GrabPoint>();
    p->InvertLeftHand = true;
    // All six axis flags are set to the opposite of their defaults, so a flag that is ignored or
    // swapped with another shows up as a wrong sign.
    p->InvertLeftPositionX = false;
    p->InvertLeftPositionY = true;
    p->InvertLeftPositionZ = true;
    p->InvertLeftEulerX = true;
    p->InvertLeftEulerY = false;
    p->InvertLeftEulerZ = false;
    // Called directly: this point was never entered in the item's list, so no choice is involved.
    GrabPoint* copy = p->SetupMirroredGrabPoint();
    ASSERT_NE(copy, nullptr);
    const Vector3 pos = copy->transform().LocalPosition();
    EXPECT_NEAR(pos.x, 1.0f, 1e-6f);
    EXPECT_NEAR(pos.y, -2.0f, 1e-6f);
    EXPECT_NEAR(pos.z, -3.0f, 1e-6f);
    EXPECT_LT(Quat::Angle(copy->transform().LocalRotation(), Quat::Euler(-10, 20, 30)), 0.01f);
    EXPECT_EQ(p->SetupMirroredGrabPoint(), nullptr) << "a point mirrors once";
}

TEST_F(GrabPointTest, PointsForOneHandAreNotMirrored) {
    Transform* t = Add({"RightOnly", Vector3(0, 0, 0.1f), 0, true, false, true});
    // Mirroring needs a point that is valid for both hands. This one has no left side to hand
    // over, so the flag has no effect and the left hand finds nothing.
    t->gameObject().GetComponent<GrabPoint>()->InvertLeftHand = true;
    EXPECT_EQ(Choice(ControllerHand::Left), "none");
    EXPECT_EQ(item->GrabPoints.size(), 1u);
}

}  // namespace
}  // namespace tarn::test
