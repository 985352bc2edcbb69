/*
 * Follows an arrow from shot to removal: how it holds to what it strikes, what it passes through,
 * the damage it deals, how it steers and when it disappears. Most tests walk a table of cases; a
 * case builds its own arrow, usually with a target in its path, shoots, steps simulated frames and
 * compares the end state with the table's columns. Cases share one world and reuse the same
 * positions, so arrow and target are destroyed before the next case begins.
 */
#include <limits>

#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/weapons/Projectile.h"
#include "tests/game/weapons/ArrowTest.h"

namespace tarn::test {
namespace {

using Tarn::Arrow;

// Matches NewArrow's default heading, so a shot along it flies nose first.
constexpr Vector3 kAhead(0, 0, 1);

// The way of holding depends on the target: a joint for a dynamic body, parenting for a kinematic
// body or an unscaled collider without one, and a kinematic arrow left unparented for static or
// scaled targets. NewArrow switches gravity off, so a true in the gravity column shows that it was
// turned on afterwards.
TEST_F(ArrowTest, AnArrowSticksByWhatItStrikes) {
    const struct {
        const char* what;
        Vector3 scale;
        Body body;
        bool isStatic;
        bool parented, kinematic, gravity, frozen, joint;
    } cases[] = {
        {"static", Vector3(1.0f), Body::None, true, false, true, true, false, false},
        {"dynamic body", Vector3(1.0f), Body::Dynamic, false, false, false, true, false, true},
        {"kinematic body", Vector3(1.0f), Body::Kinematic, false, true, true, false, true, false},
        {"no body", Vector3(1.0f), Body::None, false, true, false, true, true, false},
        {"scaled, no body", Vector3(2.0f), Body::None, false, false, true, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target = Target("Target", Vector3(0, 0, 4), c.scale, c.body, c.isStatic);
        Ref<Arrow> arrow = NewArrow(Vector3(0.0f));
        arrow->ShootArrow(kAhead * 25.0f);
        EXPECT_TRUE(arrow->Flying);
        // At 25 m/s the 4 m to the target's centre take 0.16 s, well within the default second. A
        // failed ASSERT returns from the whole test, so the later cases do not run either.
        ASSERT_TRUE(StepUntilLanded(*arrow));
        EXPECT_TRUE(Sounding(*arrow));
        // The body is examined three frames after landing, so the expectations describe the
        // settled state, while the sound above is read in the landing frame.
        Step(3);
        auto* body = arrow->GetComponent<Rigidbody>();
        EXPECT_EQ(arrow->transform().Parent() == &target->transform(), c.parented);
        EXPECT_EQ(body->isKinematic, c.kinematic);
        EXPECT_EQ(body->useGravity, c.gravity);
        EXPECT_EQ(body->constraints == RigidbodyConstraints::FreezeAll, c.frozen);
        if (c.kinematic) {
            EXPECT_EQ(body->collisionDetectionMode, CollisionDetectionMode::Discrete);
        }
        auto* joint = arrow->GetComponent<FixedJoint>();
        ASSERT_EQ(joint != nullptr, c.joint);
        if (joint) {
            EXPECT_EQ(joint->connectedBody.Get(), target->GetComponent<Rigidbody>());
            EXPECT_FALSE(joint->enableCollision);
            EXPECT_EQ(joint->breakForce, std::numeric_limits<float>::max());
            EXPECT_EQ(joint->breakTorque, std::numeric_limits<float>::max());
            // Still a simulated body, carried along by the target it was pushed into.
            const Vector3 held = target->transform().InverseTransformPoint(arrow->transform().Position());
            const Vector3 targetAt = target->transform().Position();
            StepSeconds(0.3f);
            EXPECT_FALSE(body->isKinematic);
            // Proves that the target really moved; otherwise the drift check below would also pass
            // with both bodies standing still.
            EXPECT_GT(Vec3::Distance(target->transform().Position(), targetAt), 0.5f);
            // Compared in the target's own space, so the shared motion cancels out and only
            // slippage between arrow and target counts.
            EXPECT_LT(Vec3::Distance(target->transform().InverseTransformPoint(arrow->transform().Position()),
                                     held),
                      0.25f);
        }
        // The arrow goes first because in the parented cases it is a child of the target, and it
        // is still dereferenced here.
        DestroyImmediate(&arrow->gameObject());
        DestroyImmediate(target);
    }
}

// For its first second an arrow passes the bow, other arrows and the player, by any name that holds
// those words, and stops colliding with them; after that they are struck like anything else.
TEST_F(ArrowTest, EarlyInFlightTheBowArrowsAndPlayerArePassed) {
    // "Elbow" qualifies through the "bow" inside it: the word may sit anywhere in the name.
    const struct {
        const char* name;
        bool spared;
    } names[] = {{"Elbow", true}, {"PlayerHitbox", true}, {"ArrowRack", true}, {"Wall", false}};
    for (const float lateBy : {0.0f, 1.1f})
        for (const auto& n : names) {
            SCOPED_TRACE(std::string(n.name) + (lateBy > 0 ? " after a second" : " at once"));
            Ref<Arrow> arrow = NewArrow(Vector3(0, 100, 0));
            arrow->ShootArrow(kAhead * 25.0f);
            StepSeconds(lateBy);
            auto* body = arrow->GetComponent<Rigidbody>();
            // Gravity has bent the path by 1.1 s, so the target is placed along the current
            // velocity, not along the original direction.
            const Vector3 ahead = arrow->transform().Position() + glm::normalize(body->velocity()) * 1.5f;
            GameObject* target = Target(n.name, ahead, Vector3(2.0f));
            // Enough health to survive both hits: a passed target loses 50 to the Projectile alone
            // and ends at 950, a struck one loses 100 and ends at 900.
            Tarn::Damageable* health = Health(*target, 1000);
            StepSeconds(0.3f);
            const bool passed = n.spared && lateBy == 0.0f;
            EXPECT_EQ(arrow->Flying, passed);
            EXPECT_EQ(
                Physics::GetIgnoreCollision(target->GetComponent<Collider>(), arrow->ShaftCollider.Get()),
                passed);
            // The arrow's Projectile hurts whatever it touches, once.
            EXPECT_FLOAT_EQ(health->Health, passed ? 950 : 900);
            DestroyImmediate(&arrow->gameObject());
            DestroyImmediate(target);
        }
}

// The arrow and its Projectile both hurt what they strike; a killed target holds no arrow, which still
// lands with its sound.
TEST_F(ArrowTest, AHitDamagesTwiceAndAKillLeavesTheArrowLoose) {
    // 300 less two hits of 50 leaves 200; 40 ends at 0, not below it.
    const struct {
        float health, left;
        bool sticks;
    } cases[] = {{300, 200, true}, {40, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.health);
        GameObject* target = Target("Target", Vector3(0, 0, 4));
        Tarn::Damageable* health = Health(*target, c.health);
        Ref<Arrow> arrow = NewArrow(Vector3(0.0f));
        arrow->ShootArrow(kAhead * 25.0f);
        ASSERT_TRUE(StepUntilLanded(*arrow));
        EXPECT_TRUE(Sounding(*arrow));
        EXPECT_FLOAT_EQ(health->Health, c.left);
        // Health() turns DestroyOnDeath off, so the killed target still exists and could have been
        // a parent.
        EXPECT_EQ(arrow->transform().Parent() == &target->transform(), c.sticks);
        DestroyImmediate(&arrow->gameObject());
        DestroyImmediate(target);
    }
}

// Only motion along the arrow's own axis counts, either way along it; an arrow never shot hurts but
// neither sticks nor sounds.
TEST_F(ArrowTest, OnlyMotionAlongTheShaftCounts) {
    const struct {
        const char* what;
        Vector3 forward;
        bool shot;
        bool hurts, sticks;
    } cases[] = {
        {"nose first", Vector3(0, 0, 1), true, true, true},
        {"tail first", Vector3(0, 0, -1), true, true, true},
        {"sideways", Vector3(1, 0, 0), true, false, false},
        {"thrown, never shot", Vector3(0, 0, 1), false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target = Target("Target", Vector3(0, 0, 4));
        Tarn::Damageable* health = Health(*target, 1000);
        // The tail-first arrow starts with its shaft behind its origin.
        Ref<Arrow> arrow = NewArrow(Vector3(0, 0, c.forward.z < 0 ? 0.7f : 0.0f), c.forward);
        // Both branches give the same motion, but only ShootArrow sets Flying.
        if (c.shot)
            arrow->ShootArrow(Vector3(0, 0, 25));
        else
            arrow->GetComponent<Rigidbody>()->SetVelocity(Vector3(0, 0, 25));
        bool sounded = false;
        // A fixed number of frames, because StepUntilLanded would return at once for the arrow
        // that was never shot. The sound is collected frame by frame, as it may have ended by the
        // last one.
        for (int frame = 0; frame < 36; ++frame) {
            Step();
            sounded = sounded || Sounding(*arrow);
        }
        EXPECT_EQ(health->Health < 1000, c.hurts);
        EXPECT_EQ(arrow->transform().Parent() == &target->transform(), c.sticks);
        EXPECT_EQ(sounded, c.sticks);
        EXPECT_EQ(arrow->Flying, c.shot && !c.sticks);
        DestroyImmediate(&arrow->gameObject());
        DestroyImmediate(target);
    }
}

TEST_F(ArrowTest, InFlightTheNoseFollowsTheVelocityOnlyWhileMovingForward) {
    Ref<Arrow> arrow = NewArrow(Vector3(0.0f), glm::normalize(Vector3(0, 1, 1)));
    arrow->ShootArrow(glm::normalize(Vector3(0, 1, 1)) * 10.0f);
    // Launched at 45 degrees with 10 m/s, it climbs at about 7.1 m/s and peaks after roughly 0.7 s
    // under ordinary gravity.
    StepSeconds(1.0f);  // past the top of the arc: falling
    auto* body = arrow->GetComponent<Rigidbody>();
    EXPECT_LT(body->velocity().y, 0.0f);
    // Heading and velocity agree at launch, so this means something only once the path has turned.
    // A dot product of 0.999 allows about 2.6 degrees.
    EXPECT_GT(glm::dot(arrow->transform().Forward(), glm::normalize(body->velocity())), 0.999f);
    EXPECT_GT(arrow->ZVel, 0.02f);

    // Shot sideways, it keeps its heading.
    Ref<Arrow> sideways = NewArrow(Vector3(5, 0, 0), Vector3(1, 0, 0));
    // The nose points along x while the shot goes along z and gravity along y, so no motion falls
    // on the shaft and ZVel stays near zero.
    sideways->ShootArrow(Vector3(0, 0, 5));
    StepSeconds(0.3f);
    EXPECT_NEAR(sideways->transform().Forward().x, 1.0f, 1e-4f);
    EXPECT_NEAR(sideways->ZVel, 0.0f, 1e-3f);
}

TEST_F(ArrowTest, TheShaftColliderComesBackThreePhysicsStepsAfterTheShot) {
    Ref<Arrow> arrow = NewArrow(Vector3(0.0f));
    // Switched off by hand, as the bow does for an arrow on its string.
    arrow->ShaftCollider->SetEnabled(false);
    arrow->ShootArrow(kAhead * 25.0f);
    // The fixture runs one physics step per frame, so frames can stand for physics steps here.
    Step(2);
    EXPECT_FALSE(arrow->ShaftCollider->enabled());
    Step();
    EXPECT_TRUE(arrow->ShaftCollider->enabled());
}

// Ten seconds after the shot an arrow goes unless a hand holds it or it is the child of what it struck;
// one picked up after the shot stays for good.
TEST_F(ArrowTest, TenSecondsAfterTheShotALooseArrowIsRemoved) {
    const struct {
        const char* what;
        Body body;
        bool pickedUp;
        bool kept;
    } cases[] = {
        {"in the air", Body::None, false, false},
        {"stuck by a joint", Body::Dynamic, false, false},
        {"child of a kinematic body", Body::Kinematic, false, true},
        {"picked up and dropped", Body::None, true, true},
    };
    Tarn::Grabber* hand = Hand(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* target =
            c.body == Body::None ? nullptr : Target("Target", Vector3(0, 0, 4), Vector3(1.0f), c.body);
        Ref<Arrow> arrow = NewArrow(Vector3(0.0f));
        arrow->ShootArrow(kAhead * 25.0f);
        StepSeconds(0.5f);
        if (c.pickedUp) {
            hand->GrabGrabbable(arrow->GetComponent<Tarn::Grabbable>());
            Step(2);
            // Dropped long before the ten seconds are up, so the arrow is kept for having been
            // picked up, not for being held at the deadline.
            arrow->GetComponent<Tarn::Grabbable>()->DropItem(false, true);
        }
        // Brackets the deadline: 0.5 + 9.4 = 9.9 s finds the arrow present, and 0.2 s more passes
        // ten seconds.
        StepSeconds(9.4f);
        EXPECT_TRUE(arrow);
        StepSeconds(0.2f);
        EXPECT_EQ(static_cast<bool>(arrow), c.kept);
        // The Ref turns false once its arrow is destroyed, so only a kept arrow is cleaned up
        // here.
        if (arrow) DestroyImmediate(&arrow->gameObject());
        if (target) DestroyImmediate(target);
    }
}

}  // namespace
}  // namespace tarn::test
