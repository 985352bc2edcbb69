#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tests/support/WorldTest.h"

namespace {
using namespace engine;
using tarn::test::WorldTest;

void ExpectNear(const Vector3& got, const Vector3& want, float tol = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

using TransformTest = WorldTest;

// Set, then read back: each angle in [0, 360), x from [-90, 90].
TEST_F(TransformTest, EulerAnglesReadBackInRange) {
    struct Case {
        Vector3 set, read;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},  {{-10, 370, 0}, {350, 10, 0}}, {{0, -90, 0}, {0, 270, 0}},
        {{120, 0, 0}, {60, 180, 180}}, {{0, 0, -45}, {0, 0, 315}},    {{-30, -30, -30}, {330, 330, 330}},
        {{0, 720, 0}, {0, 0, 0}},
    };
    Transform& t = Make()->transform();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
        t.SetEulerAngles(c.set);
        ExpectNear(t.EulerAngles(), c.read, 2e-3f);
        ExpectNear(t.LocalEulerAngles(), c.read, 2e-3f);
    }
}

// Left-handed, +Z forward: Euler angles turn about Z first, then X, then Y.
TEST_F(TransformTest, EulerAnglesTurnAboutZThenXThenY) {
    struct Case {
        Vector3 euler, axis, turned;
    };
    const Case cases[] = {
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw right: forward goes to +X
        {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch down: forward goes to -Y
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll: right goes up
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},   // Z first (right -> up), then X (up -> forward)
        {{90, 90, 0}, {1, 0, 0}, {0, 0, -1}},  // X leaves right alone, then Y turns it to -Z
    };
    Transform& t = Make()->transform();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        t.SetEulerAngles(c.euler);
        ExpectNear(t.TransformDirection(c.axis), c.turned);
    }
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Right(), {0, 0, -1});
    ExpectNear(t.Up(), {0, 1, 0});
}

// Under a parent yawed 90: a 90 pitch in self space tips the child's up onto world +X; in world
// space onto world +Z.
TEST_F(TransformTest, RotateInSelfAndWorldSpace) {
    Transform& parent = Make("P")->transform();
    parent.SetEulerAngles({0, 90, 0});
    Transform& self = Make("S", &parent)->transform();
    Transform& world_ = Make("W", &parent)->transform();
    self.Rotate({90, 0, 0}, Space::Self);
    world_.Rotate({90, 0, 0}, Space::World);
    ExpectNear(self.Up(), {1, 0, 0});
    ExpectNear(world_.Up(), {0, 0, 1});
    ExpectNear(self.LocalEulerAngles(), {90, 0, 0}, 1e-3f);
    // Axis-angle form agrees with the Euler one.
    Transform& axis = Make("A", &parent)->transform();
    axis.Rotate({1, 0, 0}, 90, Space::Self);
    ExpectNear(axis.Up(), {1, 0, 0});
    axis.SetLocalRotation(Quat::Identity());
    axis.Rotate({1, 0, 0}, 90, Space::World);
    ExpectNear(axis.Up(), {0, 0, 1});
}

TEST_F(TransformTest, RotateAroundTranslateAndLookAt) {
    Transform& t = Make()->transform();
    t.SetPosition({1, 0, 0});
    t.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(t.Position(), {0, 0, -1});
    ExpectNear(t.EulerAngles(), {0, 90, 0}, 1e-3f);

    t.SetPosition({0, 0, 0});
    t.Translate({0, 0, 1}, Space::Self);  // along its own forward, +X
    ExpectNear(t.Position(), {1, 0, 0});
    t.Translate({0, 0, 1}, Space::World);
    ExpectNear(t.Position(), {1, 0, 1});

    t.SetPosition({0, 0, 0});
    t.LookAt(Vector3(10, 0, 0));
    ExpectNear(t.Forward(), {1, 0, 0});
    ExpectNear(t.Up(), {0, 1, 0});
    t.LookAt(Vector3(0, 10, 0), Vector3(0, 0, 1));  // straight up: the hint decides the roll
    ExpectNear(t.Forward(), {0, 1, 0});
    ExpectNear(t.Up(), {0, 0, 1});
    const Quaternion before = t.Rotation();
    t.LookAt(t.Position());  // nowhere to look: unchanged
    EXPECT_NEAR(Quat::Angle(before, t.Rotation()), 0.0f, 1e-3f);
}

// Parent at (1,2,3), yawed 90, scale 2.
class ScaledParentTest : public TransformTest {
protected:
    ScaledParentTest() {
        parent.SetPosition({1, 2, 3});
        parent.SetEulerAngles({0, 90, 0});
        parent.SetLocalScale({2, 2, 2});
    }
    Transform& parent = Make("Parent")->transform();
};

TEST_F(ScaledParentTest, TransformsPointsDirectionsAndVectors) {
    ExpectNear(parent.TransformPoint({1, 0, 0}), {1, 2, 1});
    ExpectNear(parent.TransformDirection({1, 0, 0}), {0, 0, -1});
    ExpectNear(parent.TransformVector({1, 0, 0}), {0, 0, -2});
    ExpectNear(parent.InverseTransformPoint({1, 2, 1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformDirection({0, 0, -1}), {1, 0, 0});
    ExpectNear(parent.InverseTransformVector({0, 0, -2}), {1, 0, 0});
    const Vector4 viaMatrix = parent.LocalToWorldMatrix() * Vector4(1, 0, 0, 1);
    ExpectNear(Vector3(viaMatrix), {1, 2, 1});
    const Vector4 back = parent.WorldToLocalMatrix() * Vector4(1, 2, 1, 1);
    ExpectNear(Vector3(back), {1, 0, 0});

    parent.SetLocalScale({1, 2, 3});  // not uniform
    ExpectNear(parent.TransformPoint({1, 1, 1}), {4, 4, 2});
    ExpectNear(parent.InverseTransformPoint({4, 4, 2}), {1, 1, 1});
}

TEST_F(ScaledParentTest, ParentingKeepsTheWorldPoseOrTheLocalOne) {
    Transform& kept = Make("Kept")->transform();
    kept.SetPosition({1, 2, 5});
    kept.SetParent(&parent, true);
    ExpectNear(kept.Position(), {1, 2, 5});
    ExpectNear(kept.LocalPosition(), {-1, 0, 0});
    ExpectNear(kept.LocalEulerAngles(), {0, 270, 0}, 1e-3f);
    ExpectNear(kept.LocalScale(), {0.5f, 0.5f, 0.5f});
    ExpectNear(kept.LossyScale(), {1, 1, 1});
    ExpectNear(kept.EulerAngles(), {0, 0, 0}, 1e-3f);

    Transform& moved = Make("Moved")->transform();
    moved.SetPosition({1, 2, 5});
    moved.SetParent(&parent, false);
    ExpectNear(moved.LocalPosition(), {1, 2, 5});
    ExpectNear(moved.Position(), {11, 6, 1});
    ExpectNear(moved.LossyScale(), {2, 2, 2});

    // Detaching keeps the world pose as well.
    moved.SetParent(nullptr);
    ExpectNear(moved.Position(), {11, 6, 1});
    ExpectNear(moved.EulerAngles(), {0, 90, 0}, 1e-3f);
    ExpectNear(moved.LocalScale(), {2, 2, 2});
}

TEST_F(ScaledParentTest, WritesBumpTheVersionOfTheSubtree) {
    Transform& child = Make("C", &parent)->transform();
    Transform& other = Make("O")->transform();
    const uint64_t c0 = child.Version(), o0 = other.Version();
    parent.SetPosition({0, 0, 0});
    EXPECT_GT(child.Version(), c0);
    EXPECT_EQ(other.Version(), o0);
    ExpectNear(child.Position(), {0, 0, 0});
}

TEST_F(TransformTest, AChangeLogNamesEachWatchedTransformThatMovedOnce) {
    TransformChangeLog log;
    Transform& parent = Make("Parent")->transform();
    Transform& watched = Make("Watched", &parent)->transform();
    Transform& twice = Make("Twice")->transform();
    Transform& plain = Make("Plain")->transform();
    watched.Watch(log);
    twice.Watch(log);
    twice.Watch(log);
    auto taken = [&] {
        std::vector<std::string> names;
        log.Take([&](const Transform& t) { names.push_back(t.gameObject().name); });
        return names;
    };

    // Moves of the parent reach the watched child; repeats add nothing; the unwatched stay out.
    parent.SetPosition({1, 0, 0});
    watched.SetLocalScale({2, 2, 2});
    plain.SetPosition({1, 0, 0});
    EXPECT_EQ(taken(), std::vector<std::string>{"Watched"});
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(taken().empty());

    // A change made while the log is being taken is logged for the next look.
    watched.SetPosition({3, 0, 0});
    log.Take([&](const Transform& t) { const_cast<Transform&>(t).SetPosition({4, 0, 0}); });
    EXPECT_EQ(taken(), std::vector<std::string>{"Watched"});

    // One marked seen is out until it changes again.
    watched.SetPosition({5, 0, 0});
    watched.MarkSeen();
    EXPECT_EQ(log.Size(), 0u);
    EXPECT_TRUE(taken().empty());
    watched.SetPosition({3, 0, 0});
    watched.MarkSeen();
    watched.SetPosition({4, 0, 0});
    EXPECT_EQ(taken(), std::vector<std::string>{"Watched"});

    // Watches are counted; the last unwatch takes the transform out of the log.
    twice.SetPosition({1, 0, 0});
    twice.Unwatch();
    EXPECT_EQ(log.Size(), 1u);
    twice.Unwatch();
    EXPECT_EQ(log.Size(), 0u);
    twice.SetPosition({2, 0, 0});
    EXPECT_TRUE(taken().empty());

    // A logged transform that goes away leaves the log; a copy of a watched one is not watched.
    GameObject* copy = Instantiate(watched.gameObject());
    copy->transform().SetPosition({5, 0, 0});
    EXPECT_TRUE(taken().empty());
    watched.SetPosition({6, 0, 0});
    EXPECT_TRUE(watched.Logged());
    DestroyImmediate(&parent.gameObject());
    EXPECT_EQ(log.Size(), 0u);
}

TEST_F(TransformTest, HierarchyKeepsSiblingOrderAndFindsByNameAndPath) {
    GameObject* root = Make("Root");
    Transform& r = root->transform();
    for (const char* n : {"A", "B", "C"}) Make(n, &r);
    Make("Leaf", r.Find("B"));
    ASSERT_EQ(r.ChildCount(), 3);
    EXPECT_EQ(r.GetChild(1)->gameObject().name, "B");
    EXPECT_EQ(r.GetChild(3), nullptr);
    EXPECT_EQ(r.GetChild(-1), nullptr);
    EXPECT_EQ(r.Find("B/Leaf")->gameObject().name, "Leaf");
    EXPECT_EQ(r.Find("Leaf"), nullptr);  // direct children only, unless a path says so
    EXPECT_EQ(r.Find("B/Nothing"), nullptr);
    EXPECT_EQ(GameObject::Find("Root/B/Leaf")->name, "Leaf");

    r.Find("A")->SetAsLastSibling();
    EXPECT_EQ(r.GetChild(0)->gameObject().name, "B");
    EXPECT_EQ(r.GetChild(2)->gameObject().name, "A");
    EXPECT_EQ(r.Find("A")->GetSiblingIndex(), 2);

    // Refused: a parent inside its own subtree.
    r.SetParent(r.Find("B/Leaf"));
    EXPECT_EQ(r.Parent(), nullptr);
    EXPECT_EQ(log.Matching("child of itself").size(), 1u);

    Transform* b = r.Find("B");
    b->SetPosition({5, 0, 0});
    b->DetachChildren();
    EXPECT_EQ(b->ChildCount(), 0);
    ExpectNear(GameObject::Find("Leaf")->transform().Position(), {5, 0, 0});
    EXPECT_EQ(GameObject::Find("Leaf")->transform().Parent(), nullptr);
}

}  // namespace
