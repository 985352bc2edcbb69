#include <vector>

#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

// Parents its object to whatever it strikes, from inside the contact call.
class ParentOnHit : public Behaviour {
public:
    std::vector<int> frames;
    void OnCollisionEnter(const Collision& c) override {
        frames.push_back(Time::FrameCount());
        transform().SetParent(c.transform, true);
    }
};
TARN_REGISTER_COMPONENT(ParentOnHit);

// The frames in which its object's contacts began.
class EnterFrames : public Behaviour {
public:
    std::vector<int> frames;
    void OnCollisionEnter(const Collision&) override { frames.push_back(Time::FrameCount()); }
};
TARN_REGISTER_COMPONENT(EnterFrames);

class ReparentingTest : public PhysicsTest {};

// A body that parents itself to what it hit keeps its contact: the object's later listeners still
// hear that enter, and no second enter follows.
TEST_F(ReparentingTest, ABodyParentedInsideAContactCallKeepsItsContact) {
    Physics::SetGravity(Vector3(0));
    GameObject* wall = Box("Wall", Vector3(0, 0, 2), Vector3(1), false);
    GameObject* dart = Box("Dart", Vector3(0), Vector3(0.1f), true);
    auto* parenting = dart->AddComponent<ParentOnHit>();
    auto* later = dart->AddComponent<EnterFrames>();
    dart->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 5));
    Steps(30);
    EXPECT_EQ(dart->transform().Parent(), &wall->transform());
    ASSERT_EQ(parenting->frames.size(), 1u);
    EXPECT_EQ(later->frames, parenting->frames);
}

// Freezing every axis of a moving body stops it where it is.
TEST_F(ReparentingTest, FreezingAMovingBodyStopsItAtOnce) {
    Physics::SetGravity(Vector3(0));
    GameObject* ball = Box("Ball", Vector3(0), Vector3(0.1f), true);
    auto* body = ball->GetComponent<Rigidbody>();
    body->SetVelocity(Vector3(1, 2, 3));
    body->SetAngularVelocity(Vector3(1, 0, 0));
    Steps(2);
    body->constraints = RigidbodyConstraints::FreezeAll;
    const Vector3 at = ball->transform().Position();
    const Quaternion turned = ball->transform().Rotation();
    Steps(20);
    EXPECT_LT(Vec3::Distance(ball->transform().Position(), at), 1e-4f);
    EXPECT_LT(Quat::Angle(ball->transform().Rotation(), turned), 0.01f);
}

}  // namespace
}  // namespace tarn::test
