/*
 * Drives rigid bodies through small scenes and compares the result with motion worked out by hand
 * from gravity, mass, drag and the step length. A test builds its objects, sets the body's
 * properties, advances time and then reads velocity, pose or a raycast. Steps(n) advances n
 * physics steps of kStep (0.02 s), so 50 of them make one second, while Step(n) advances rendered
 * frames, which do not line up with the steps. Tests that loop over cases destroy their objects at
 * the end of each pass, because the next pass builds at the same place and would otherwise collide
 * with the leftovers.
 */
#include <functional>

#include "tests/engine/physics/PhysicsTest.h"

namespace tarn::test {
namespace {

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, DroppedBodyFallsHalfGTSquaredInOneSecond) {
    GameObject* ball = Make("Ball");
    ball->transform().SetPosition(Vector3(0, 100, 0));
    ball->AddComponent<SphereCollider>();
    Rigidbody* rb = ball->AddComponent<Rigidbody>();
    Steps(50);
    // Semi-implicit Euler at 0.02 s overshoots 0.5 g t^2 = 4.905 m by one step's worth (2 %).
    EXPECT_NEAR(100.0f - ball->transform().Position().y, 4.905f, 0.12f);
    // Speed, unlike distance, has no overshoot under this integration: 50 steps of 9.81 * 0.02 add
    // up to 9.81 m/s, hence the tighter tolerance.
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
}

// Covers three ways for gravity not to act: the body's own flag, a kinematic body, and zero world
// gravity with the flag back on. The last part relies on the first, since the body must have
// gained no speed in the first 25 steps to be still at exactly 10.
TEST_F(RigidbodyTest, GravityOffOrKinematicBodiesStayPut) {
    GameObject* a = Box("NoGravity", Vector3(0, 10, 0), Vector3(1), true);
    a->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* b = Box("Kinematic", Vector3(5, 10, 0), Vector3(1), true);
    b->GetComponent<Rigidbody>()->isKinematic = true;
    Steps(25);
    EXPECT_FLOAT_EQ(a->transform().Position().y, 10.0f);
    EXPECT_FLOAT_EQ(b->transform().Position().y, 10.0f);
    Physics::SetGravity(Vector3(0, 0, 0));
    a->GetComponent<Rigidbody>()->useGravity = true;
    Steps(5);
    EXPECT_FLOAT_EQ(a->transform().Position().y, 10.0f);
}

// Impulse and Force are divided by mass, VelocityChange and Acceleration are not; Force and
// Acceleration are also scaled by the step. For a push of 10: Impulse on mass 4 gives 10 / 4 =
// 2.5, Force on mass 2 gives 10 * 0.02 / 2 = 0.1, and Acceleration gives 10 * 0.02 = 0.2 whatever
// the mass.
TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassAsTheyShould) {
    struct Case {
        ForceMode mode;
        float mass;
        float expected;  // velocity after one step of a push of 10 along x
    } cases[] = {
        {ForceMode::Impulse, 1, 10},        {ForceMode::Impulse, 4, 2.5f}, {ForceMode::VelocityChange, 1, 10},
        {ForceMode::VelocityChange, 4, 10}, {ForceMode::Force, 2, 0.1f},   {ForceMode::Acceleration, 2, 0.2f},
    };
    Physics::SetGravity(Vector3(0));
    for (const Case& c : cases) {
        GameObject* g = Box("Body", Vector3(0, 10, 0), Vector3(1), true);
        Rigidbody* rb = g->GetComponent<Rigidbody>();
        rb->mass = c.mass;
        rb->angularDrag = 0;
        Steps(1);
        rb->AddForce(Vector3(10, 0, 0), c.mode);
        // Exactly one step, because the Force and Acceleration figures are what a single step
        // adds.
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f)
            << "mode " << static_cast<int>(c.mode) << " mass " << c.mass;
        DestroyImmediate(g);
    }
}

// Pins the implicit form of drag: 10 / (1 + 5 * 0.02) = 9.091. The explicit form, 10 * (1 - 0.1) =
// 9.0, would miss the tolerance, and unlike the implicit one it can reverse the velocity when drag
// times step exceeds 1.
TEST_F(RigidbodyTest, DragSlowsByOneOverOnePlusDragTimesStep) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = Box("Body", Vector3(0), Vector3(1), true)->GetComponent<Rigidbody>();
    rb->drag = 5;
    Steps(1);
    rb->SetVelocity(Vector3(10, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 5 * kStep), 1e-3f);
}

// Gravity stays on here, so the frozen y axis has to resist both the pull and the upward push. The
// free x axis must still move: 1 m/s over 10 steps is about 0.2 m, well past the 0.1 checked,
// which shows that the constraint does not hold the whole body.
TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
    Rigidbody* rb = Box("Body", Vector3(0, 10, 0), Vector3(1), true)->GetComponent<Rigidbody>();
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    Steps(1);
    rb->AddForce(Vector3(1, 1, 0), ForceMode::VelocityChange);
    rb->AddTorque(Vector3(0, 5, 0), ForceMode::VelocityChange);
    Steps(10);
    EXPECT_FLOAT_EQ(rb->transform().Position().y, 10.0f);
    EXPECT_GT(rb->transform().Position().x, 0.1f);
    EXPECT_NEAR(Quat::Angle(rb->transform().Rotation(), Quaternion(1, 0, 0, 0)), 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, AngularVelocityIsCappedByMaxAngularVelocity) {
    Physics::SetGravity(Vector3(0));
    Rigidbody* rb = Box("Body", Vector3(0), Vector3(1), true)->GetComponent<Rigidbody>();
    // Without this, drag could bring the spin below the cap and the reading would no longer be the
    // cap itself.
    rb->angularDrag = 0;
    Steps(1);
    rb->AddTorque(Vector3(0, 100, 0), ForceMode::VelocityChange);
    Steps(2);
    // The test sets no cap, so 7 rad/s is the limit a body starts with; the push asked for 100.
    EXPECT_NEAR(Vec3::Magnitude(rb->angularVelocity()), 7.0f, 1e-3f);
}

// A component that moves its object along x at 2 m/s, either per frame or per physics step.
class Mover : public Behaviour {
public:
    // Chooses which callback moves the object; the other one then does nothing, so the motion is
    // never applied twice.
    bool fixed = false;
    float speed = 2.0f;
    void Update() override {
        if (!fixed)
            transform().SetPosition(transform().Position() + Vector3(speed * Time::DeltaTime(), 0, 0));
    }
    // Uses the same DeltaTime() call as Update, which has to yield the step length here: 2 * 0.02
    // = 0.04 m per step keeps the speed at 2 m/s.
    void FixedUpdate() override {
        if (fixed) transform().SetPosition(transform().Position() + Vector3(speed * Time::DeltaTime(), 0, 0));
    }
};

// A frame moves the hand 2 / 90 = 0.022 m. Dividing one or two such moves by a 0.02 s step would
// give 1.1 or 2.2 m/s in turn, both far outside the tolerance, so the body's velocity has to
// reflect the time the motion really took.
TEST_F(RigidbodyTest, KinematicBodyMovedByTransformHasThatMotionsVelocity) {
    for (const bool fixed : {false, true}) {
        GameObject* hand = Box("Hand", Vector3(0, 5, 0), Vector3(0.1f), true);
        hand->GetComponent<Rigidbody>()->isKinematic = true;
        hand->AddComponent<Mover>()->fixed = fixed;
        // Lets the motion get going first, so that the checks below see steady movement and not
        // the start from rest.
        Step(3);
        for (int i = 0; i < 20; ++i) {
            Step(1);  // 90 Hz frames over 50 Hz steps: one or two frames of motion per step
            EXPECT_NEAR(hand->GetComponent<Rigidbody>()->velocity().x, 2.0f, 0.02f)
                << (fixed ? "fixed" : "frame");
        }
        DestroyImmediate(hand);
    }
}

// The facing sides start 1 - 0.1 - 0.25 = 0.65 m apart, so at 2 m/s the hand arrives after about a
// third of a second, within the second simulated. The target is at rest until then, which makes
// the first contact's relative velocity the hand's own speed.
TEST_F(RigidbodyTest, KinematicHandPushesWithItsVelocityInContacts) {
    Physics::SetGravity(Vector3(0));
    GameObject* hand = Box("Hand", Vector3(-1, 0, 0), Vector3(0.2f), true);
    hand->GetComponent<Rigidbody>()->isKinematic = true;
    hand->AddComponent<Mover>();
    GameObject* target = Box("Target", Vector3(0, 0, 0), Vector3(0.5f), true);
    auto* log = target->AddComponent<ContactLog>();
    StepSeconds(1.0f);
    ASSERT_FALSE(log->collisions.empty());
    EXPECT_NEAR(Vec3::Magnitude(log->collisions.front().relativeVelocity), 2.0f, 0.05f);
    EXPECT_GT(target->GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

// MovePosition only records a goal: the transform stays put until the next step, which covers the
// distance and reports 0.1 / 0.02 = 5 m/s. The goal is used up by that step, so one more step
// without a new call brings the velocity back to zero.
TEST_F(RigidbodyTest, MovePositionMovesKinematicBodyOverTheNextStep) {
    Rigidbody* rb = Box("Body", Vector3(0), Vector3(1), true)->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Steps(1);
    rb->MovePosition(Vector3(0.1f, 0, 0));
    EXPECT_FLOAT_EQ(rb->transform().Position().x, 0.0f);
    Steps(1);
    EXPECT_NEAR(rb->transform().Position().x, 0.1f, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 0.1f / kStep, 1e-3f);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
}

TEST_F(RigidbodyTest, TeleportedDynamicBodyKeepsItsNewPlace) {
    Rigidbody* rb = Box("Body", Vector3(0, 10, 0), Vector3(1), true)->GetComponent<Rigidbody>();
    Steps(5);
    rb->transform().SetPosition(Vector3(3, 50, 0));
    Steps(1);
    EXPECT_NEAR(rb->transform().Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().Position().y, 50.0f, 0.1f);
}

TEST_F(RigidbodyTest, BodyComesToRestAndSleepsOnTheFloor) {
    Floor();
    Rigidbody* rb = Box("Body", Vector3(0, 0.5f, 0), Vector3(1), true)->GetComponent<Rigidbody>();
    Steps(200);
    EXPECT_NEAR(rb->transform().Position().y, 0.5f, 0.03f);
    EXPECT_TRUE(rb->IsSleeping());
    // Waking shows at once, with no step in between.
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(RigidbodyTest, ChildCollidersMoveWithTheirBody) {
    GameObject* root = Make("Root");
    root->transform().SetPosition(Vector3(0, 10, 0));
    root->AddComponent<Rigidbody>();
    GameObject* child = Make("Child", &root->transform());
    child->transform().SetLocalPosition(Vector3(1, 0, 0));
    auto* box = child->AddComponent<BoxCollider>();
    // The collider finds the body on its parent as soon as it is added, before any step runs.
    EXPECT_EQ(box->attachedRigidbody(), root->GetComponent<Rigidbody>());
    Steps(10);
    EXPECT_LT(child->transform().Position().y, 9.9f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(child->transform().Position() + Vector3(0, 5, 0), Vector3(0, -1, 0), hit));
    EXPECT_EQ(hit.collider, box);
    EXPECT_EQ(hit.rigidbody, root->GetComponent<Rigidbody>());
    // A hit names the child's collider but the transform of the body that owns it, so code that
    // needs the struck part has to go through hit.collider.
    EXPECT_EQ(hit.transform, &root->transform());
}

// Both crates must fall while keeping their own x. Had the copy shared the original's body, the
// two would have ended up in one place.
TEST_F(RigidbodyTest, ClonesGetTheirOwnBody) {
    GameObject* original = Box("Crate", Vector3(0, 10, 0), Vector3(1), true);
    original->GetComponent<Rigidbody>()->mass = 3;
    GameObject* copy = Instantiate(*original, Vector3(5, 10, 0), Quaternion(1, 0, 0, 0));
    Steps(10);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass, 3.0f);
    EXPECT_LT(copy->transform().Position().y, 9.9f);
    EXPECT_NEAR(copy->transform().Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(original->transform().Position().x, 0.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ReleasingAKinematicBodyHonoursAVelocityGivenInTheSameCall) {
    // Throws and arrows: the switch and the push come together, before any physics step sees them.
    struct Case {
        const char* name;
        // Run between two steps on a body the simulator has so far known as kinematic.
        std::function<void(Rigidbody&)> release;
        Vector3 velocity, angular;
    } cases[] = {
        {"switch then velocity change",
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             rb.AddForce(Vector3(0, 0, 5), ForceMode::VelocityChange);
         },
         Vector3(0, 0, 5), Vector3(0)},
        {"switch then impulse",
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             // The body's mass is 2, so 10 / 2 gives the same 5 m/s as the other pushes.
             rb.AddForce(Vector3(0, 0, 10), ForceMode::Impulse);
         },
         Vector3(0, 0, 5), Vector3(0)},
        {"switch then push at the centre",
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             // A push through the centre of mass has no lever arm, so it must add no spin.
             rb.AddForceAtPosition(Vector3(0, 0, 5), rb.worldCenterOfMass(), ForceMode::VelocityChange);
         },
         Vector3(0, 0, 5), Vector3(0)},
        {"switch then set velocity",
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             rb.SetVelocity(Vector3(0, 0, 5));
         },
         Vector3(0, 0, 5), Vector3(0)},
        {"set velocity then switch",
         [](Rigidbody& rb) {
             // The reverse order: a velocity given while the body is still kinematic has to
             // survive the switch.
             rb.SetVelocity(Vector3(0, 0, 5));
             rb.isKinematic = false;
         },
         Vector3(0, 0, 5), Vector3(0)},
        {"switch then spin",
         [](Rigidbody& rb) {
             rb.isKinematic = false;
             rb.AddTorque(Vector3(0, 3, 0), ForceMode::VelocityChange);
         },
         Vector3(0), Vector3(0, 3, 0)},
    };
    Physics::SetGravity(Vector3(0));
    for (const Case& c : cases) {
        Rigidbody* rb = Box("Arrow", Vector3(0, 2, 0), Vector3(0.2f), true)->GetComponent<Rigidbody>();
        rb->mass = 2;
        rb->angularDrag = 0;
        rb->isKinematic = true;
        // These steps make the body properly kinematic in the simulator before the release;
        // otherwise the switch under test would not take place.
        Steps(2);
        c.release(*rb);
        Steps(1);
        EXPECT_LT(Vec3::Distance(rb->velocity(), c.velocity), 1e-3f) << c.name;
        EXPECT_LT(Vec3::Distance(rb->angularVelocity(), c.angular), 1e-3f) << c.name;
        Steps(5);
        // One step before the velocity check and five after it make six, so 5 * 6 * 0.02 = 0.6 m.
        // Coming up short would mean that the push missed the first step.
        EXPECT_NEAR(rb->transform().Position().z, c.velocity.z * 6 * kStep, 1e-3f) << c.name;
        DestroyImmediate(&rb->gameObject());
    }
}

TEST_F(RigidbodyTest, SetPositionAndRotationTeleportAtOnce) {
    Physics::SetGravity(Vector3(0));
    for (const bool kinematic : {false, true}) {
        Rigidbody* rb = Box("Body", Vector3(0), Vector3(1), true)->GetComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        Steps(1);
        if (!kinematic) rb->SetVelocity(Vector3(1, 0, 0));
        rb->SetPosition(Vector3(0, 0, 10));
        rb->SetRotation(Quat::Euler(0, 90, 0));
        const char* label = kinematic ? "kinematic" : "dynamic";
        // The simulator has it there before any step: queries, the body's pose, the transform.
        EXPECT_LT(Vec3::Distance(rb->position(), Vector3(0, 0, 10)), 1e-5f) << label;
        EXPECT_LT(Quat::Angle(rb->rotation(), Quat::Euler(0, 90, 0)), 1e-2f) << label;
        EXPECT_LT(Vec3::Distance(rb->transform().Position(), Vector3(0, 0, 10)), 1e-5f) << label;
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast(Vector3(0, 5, 10), Vector3(0, -1, 0), hit) && hit.rigidbody == rb)
            << label;
        // The old place must be empty at once, too; this also needs the previous pass's body to be
        // gone.
        EXPECT_FALSE(Physics::Raycast(Vector3(0, 5, 0), Vector3(0, -1, 0), hit)) << label;
        Steps(1);
        // A teleport is no motion: a kinematic body gains no velocity, a dynamic one keeps its own.
        EXPECT_NEAR(rb->velocity().x, kinematic ? 0.0f : 1.0f, 1e-4f) << label;
        EXPECT_NEAR(rb->transform().Position().z, 10.0f, 1e-4f) << label;
        EXPECT_NEAR(rb->transform().Position().x, kinematic ? 0.0f : kStep, 1e-4f) << label;
        // A transform written by code just before keeps its part of the pose.
        rb->transform().SetPosition(Vector3(0, 0, 20));
        // Setting only the rotation must take the position from the transform just written. Using
        // the body's last known pose instead would put z back at 10.
        rb->SetRotation(Quaternion(1, 0, 0, 0));
        EXPECT_NEAR(rb->position().z, 20.0f, 1e-4f) << label;
        DestroyImmediate(&rb->gameObject());
    }
}

// Finding the new owner means climbing past Holder, which has no body, up to the gun. The same
// search with nothing left to find leaves the collider static.
TEST_F(RigidbodyTest, CollidersOfADestroyedChildBodyJoinTheNextBodyAbove) {
    // A magazine loses its own body in a gun: it must ride with the gun, not hold it up as a static.
    GameObject* gun = Box("Gun", Vector3(0, 10, 0), Vector3(0.1f, 0.2f, 0.3f), true);
    Rigidbody* gunBody = gun->GetComponent<Rigidbody>();
    GameObject* holder = Make("Holder", &gun->transform());  // no body of its own
    GameObject* mag = Make("Magazine", &holder->transform());
    mag->transform().SetLocalPosition(Vector3(0, -0.15f, 0));
    auto* magBox = mag->AddComponent<BoxCollider>();
    magBox->size = Vector3(0.05f, 0.1f, 0.05f);
    Rigidbody* magBody = mag->AddComponent<Rigidbody>();
    magBody->isKinematic = true;
    Steps(1);
    ASSERT_EQ(magBox->attachedRigidbody(), magBody);
    // The colliders are handed over by the time the next step is done, so ownership is checked
    // only after it.
    Destroy(magBody);
    Steps(1);
    EXPECT_EQ(magBox->attachedRigidbody(), gunBody);
    const float y0 = gun->transform().Position().y;
    Steps(25);
    // 25 steps are 0.5 s, so free fall covers about 1.23 m. A magazine left behind as a static
    // collider would stop the gun from falling that far.
    EXPECT_NEAR(y0 - gun->transform().Position().y, 0.5f * 9.81f * 0.25f, 0.1f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(mag->transform().Position() + Vector3(0, 0, -1), Vector3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, magBox);
    EXPECT_EQ(hit.rigidbody, gunBody);
    // With no body above, they stay as static colliders.
    Destroy(gunBody);
    Steps(1);
    EXPECT_EQ(magBox->attachedRigidbody(), nullptr);
    EXPECT_TRUE(Physics::Raycast(mag->transform().Position() + Vector3(0, 0, -1), Vector3(0, 0, 1), hit));
}

// Each body starts 2 cm above its resting height, so it really lands, and 150 steps give it 3 s to
// settle. The 5 mm tolerance is what catches a collision margin that leaves a visible gap.
TEST_F(RigidbodyTest, BodiesRestOnMeshSurfacesNotOnAMarginAboveThem) {
    struct Case {
        const char* name;
        int floor;  // 0 a box, 1 a convex mesh, 2 a triangle mesh
        bool meshBody;
    } cases[] = {
        {"box on convex mesh", 1, false},
        {"box on triangle mesh", 2, false},
        {"convex mesh on box", 0, true},
        {"convex mesh on convex mesh", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A 20 x 1 x 20 slab whose top is at y = 0.
        GameObject* floor = c.floor == 0 ? Floor() : Make("Floor");
        if (c.floor != 0) {
            floor->transform().SetPosition(Vector3(0, -0.5f, 0));
            floor->transform().SetLocalScale(Vector3(20, 1, 20));
            auto* mesh = floor->AddComponent<MeshCollider>();
            // The mesh is a unit cube, so the scale and the -0.5 offset above put its top at y =
            // 0, level with the box floor.
            mesh->sharedMesh = CubeMesh();
            mesh->convex = c.floor == 1;
        }
        GameObject* body = Make("Body");
        body->transform().SetPosition(Vector3(0, 0.52f, 0));
        if (c.meshBody) {
            auto* mesh = body->AddComponent<MeshCollider>();
            mesh->sharedMesh = CubeMesh();
            // Moving bodies are convex in every case; the triangle mesh appears only as the static
            // floor.
            mesh->convex = true;
        } else {
            body->AddComponent<BoxCollider>();
        }
        body->AddComponent<Rigidbody>();
        Steps(150);
        EXPECT_NEAR(body->transform().Position().y, 0.5f, 5e-3f);
        DestroyImmediate(body);
        DestroyImmediate(floor);
    }
}

// One number serves as both bounciness and friction, so a combined 1 bounces the ball and grips
// the crate, and a combined 0 does neither. With 1 and 0, Maximum gives 1 while Minimum and
// Multiply give 0.
TEST_F(RigidbodyTest, MaterialsDecideBounceAndSlideAsTheyAreAtTheStep) {
    // A ball dropped from 2 m and a box pushed along the floor at 3 m/s. Each material is shared and
    // written only after the bodies exist, as a game edits one at run time.
    using Mode = PhysicMaterialCombine;
    struct Case {
        const char* what;
        float ball, floor;  // bounciness and friction of each
        Mode combine;
        bool bounces, slides;
    } cases[] = {
        {"none", 0, 0, Mode::Average, false, true},         {"both full", 1, 1, Mode::Average, true, false},
        {"the larger", 1, 0, Mode::Maximum, true, false},   {"the smaller", 1, 0, Mode::Minimum, false, true},
        {"the product", 1, 0, Mode::Multiply, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto mine = std::make_shared<PhysicMaterial>();
        auto ground = std::make_shared<PhysicMaterial>();
        GameObject* floor = Floor();
        floor->GetComponent<BoxCollider>()->material = ground;
        GameObject* ball = Make("Ball");
        ball->transform().SetPosition(Vector3(0, 2, 0));
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->radius = 0.25f;
        sphere->material = mine;
        ball->AddComponent<Rigidbody>();
        GameObject* crate = Box("Crate", Vector3(5, 0.25f, 0), Vector3(0.5f), true);
        crate->GetComponent<BoxCollider>()->material = mine;
        // The bodies must have been simulated with the materials' first values, so that the edits
        // below test a change at run time and not the setup.
        Steps(2);
        for (PhysicMaterial* m : {mine.get(), ground.get()}) {
            const float value = m == mine.get() ? c.ball : c.floor;
            m->bounciness = value;
            m->dynamicFriction = m->staticFriction = value;
            // Both materials get the same mode, so the result does not depend on whose mode would
            // win if they differed.
            m->bounceCombine = m->frictionCombine = c.combine;
        }
        crate->GetComponent<Rigidbody>()->SetVelocity(Vector3(3, 0, 0));
        float highest = 0.0f;
        bool landed = false;
        for (int i = 0; i < 100; ++i) {
            Steps(1);
            const float y = ball->transform().Position().y;
            // Stays true once set. The ball rests with its centre at 0.25, so below 0.3 it is at
            // the floor; without this latch the 2 m start would count as the highest bounce.
            landed = landed || y < 0.3f;
            if (landed) highest = std::max(highest, y);
        }
        EXPECT_EQ(highest > 1.0f, c.bounces) << highest;
        // With friction 1 the crate stops after about 3 * 3 / (2 * 9.81) = 0.46 m, near x = 5.5.
        // Without friction it covers 1.5 m in half a second, so 6.5 separates the two clearly.
        EXPECT_EQ(crate->transform().Position().x > 6.5f, c.slides) << crate->transform().Position().x;
        for (GameObject* g : {floor, ball, crate}) DestroyImmediate(g);
    }
}

}  // namespace
}  // namespace tarn::test
