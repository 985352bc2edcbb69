/*
 * Checks the avatar's per-frame bone hiding, the speed value it gives the animator, and the IK
 * goals for hands, head and feet. Tests build a humanoid through MakeBody, lay down a slab with
 * Ground where needed, step the world and read the bones or the animator back. ForwardVelocity is
 * expected to be either 0 or 0.4: the higher value needs a tracked speed above 0.1, an avatar that
 * really moved in the frame and a player who is not seated. Raycast feet take their goals from
 * hits on the grounded layers and are released when there is no hit.
 */
#include "game/body/CharacterIK.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/grab/VelocityTracker.h"
#include "game/rig/TarnPlayerController.h"
#include "scenes/rig/PlayerRigBuilder.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::CharacterIK;

constexpr int kGroundLayer = 8;

// Reports a fixed average, so the speed threshold is met exactly.
class FixedVelocity : public Tarn::VelocityTracker {
public:
    Vector3 average{0.0f};
    // Overriding the virtual getter lets the component under test read this value through its
    // usual VelocityTracker access, with no sampling in between.
    Vector3 GetAveragedVelocity() override { return average; }
};

class CharacterIKTest : public WorldTest {
protected:
    struct Body {
        Humanoid h;
        CharacterIK* ik = nullptr;
    };

    // Adds the ForwardVelocity parameter that the tests read back. Setup runs ahead of EndBuild,
    // so a tracker added there already exists when the component starts, and its average is the
    // one that counts.
    Body MakeBody(const std::function<void(CharacterIK&)>& setup = {}) {
        world->BeginBuild(world->ActiveScene());
        Body b;
        b.h = MakeHumanoid();
        b.h.animator->runtimeAnimatorController->AddFloat("ForwardVelocity");
        b.ik = b.h.root->AddComponent<CharacterIK>();
        // The object's layer is an index but this field is a mask: 1 << 8 = 256 selects layer 8
        // alone.
        b.ik->GroundedLayers = 1 << kGroundLayer;
        if (setup) setup(*b.ik);
        world->EndBuild();
        return b;
    }

    // A slab whose top face is at `top`, tilted about x by `tilt` degrees around its top centre.
    GameObject* Ground(float top, float tilt = 0.0f) {
        GameObject* g = Make("Ground");
        g->layer = kGroundLayer;
        auto* box = g->AddComponent<BoxCollider>();
        box->size = Vector3(4.0f, 0.05f, 4.0f);
        const Quaternion r = Quat::Euler(tilt, 0.0f, 0.0f);
        // The box is 0.05 thick and placed by its centre, so the centre goes 0.025 below the top
        // along the tilted up axis. For top 0.5 and no tilt that is y = 0.475.
        g->transform().SetPositionAndRotation(Vector3(-0.1f, top, 0.0f) - r * Vector3(0.0f, 0.025f, 0.0f), r);
        return g;
    }

    static float Forward(const Body& b) { return b.h.animator->GetFloat("ForwardVelocity"); }
};

TEST_F(CharacterIKTest, HidesChosenBonesAndRestoresTheOthers) {
    const struct {
        const char* name;
        std::function<void(CharacterIK&)> set;
        HumanBodyBones bone;
        Vector3 scale;
    } cases[] = {
        {"head by default", {}, HumanBodyBones::Head, Vector3(0.0f)},
        {"shoulder shown", {}, HumanBodyBones::LeftShoulder, Vector3(1.0f)},
        {"left arm", [](CharacterIK& ik) { ik.HideLeftArm = true; }, HumanBodyBones::LeftShoulder,
         Vector3(0.0001f)},
        {"right arm", [](CharacterIK& ik) { ik.HideRightArm = true; }, HumanBodyBones::RightShoulder,
         Vector3(0.0001f)},
        {"left hand", [](CharacterIK& ik) { ik.HideLeftHand = true; }, HumanBodyBones::LeftHand,
         Vector3(0.0f)},
        {"head shown", [](CharacterIK& ik) { ik.HideHead = false; }, HumanBodyBones::Head, Vector3(1.0f)},
    };
    for (const auto& c : cases) {
        Body b = MakeBody(c.set);
        Transform& bone = b.h.Bone(c.bone);
        bone.SetLocalScale(Vector3(3.0f));  // whatever the scene left, each frame sets it
        Step();
        // Arms shrink to 0.0001 while the head and hand go to exactly 0. The tolerance has to be
        // this tight, as one of 1e-3 could not tell the two apart.
        ExpectNear(bone.LocalScale(), c.scale, 1e-7f);
        Destroy(b.h.root);
        Step();
    }
    Body b = MakeBody([](CharacterIK& ik) { ik.HideLegs = true; });
    // The legs are hidden through this joint's scale, and clearing the flag on a live body brings
    // the scale back to 1.
    b.ik->HipsJoint = &b.h.Bone(HumanBodyBones::Hips);
    Step();
    ExpectNear(b.h.Bone(HumanBodyBones::Hips).LocalScale(), Vector3(0.0f));
    b.ik->HideLegs = false;
    Step();
    ExpectNear(b.h.Bone(HumanBodyBones::Hips).LocalScale(), Vector3(1.0f));
}

TEST_F(CharacterIKTest, ForwardVelocityFollowsTheAveragedSpeed) {
    // The limit itself does not count as moving, so 0.1 gives 0 and 0.11 gives 0.4. Above it the
    // value does not grow with speed: 2.0 gives the same 0.4.
    const struct {
        float speed;
        float expected;
    } cases[] = {{0.0f, 0.0f}, {0.1f, 0.0f}, {0.11f, 0.4f}, {2.0f, 0.4f}};
    for (const auto& c : cases) {
        FixedVelocity* tracker = nullptr;
        Body b = MakeBody([&](CharacterIK& ik) { tracker = ik.gameObject().AddComponent<FixedVelocity>(); });
        tracker->average = Vector3(c.speed, 0.0f, 0.0f);
        for (int i = 0; i < 3; ++i) {
            // A high tracker average is not enough; without this push the avatar counts as
            // standing, as the step after the loop shows.
            b.h.root->transform().Translate(Vector3(0.01f, 0.0f, 0.0f), Space::World);
            Step();
        }
        EXPECT_EQ(Forward(b), c.expected) << c.speed;
        Step();  // standing still, whatever the tracker says
        EXPECT_EQ(Forward(b), 0.0f) << c.speed;
        Destroy(b.h.root);
        Step();
    }
}

TEST_F(CharacterIKTest, AddedTrackerMeasuresTheAvatarItself) {
    Time::SetFixedDeltaTime(kFrame);  // one physics step a frame: each sample is the frame's motion
    Body b = MakeBody();
    Step();
    auto* tracker = b.h.root->GetComponent<Tarn::VelocityTracker>();
    ASSERT_NE(tracker, nullptr);  // added at start
    EXPECT_EQ(tracker->trackingType, Tarn::VelocityTrackingType::PerFrame);
    for (int i = 0; i < 10; ++i) {
        b.h.root->transform().Translate(Vector3(0.0f, 0.0f, 0.5f * kFrame), Space::World);
        Step();
    }
    EXPECT_EQ(Forward(b), 0.4f);

    // Paused: no physics step, no sample yet for a fresh avatar, so it reads as standing.
    Destroy(b.h.root);
    Step();
    Body fresh = MakeBody();
    // Time stops before the new avatar's first step, so no sample is taken. The pushes below do
    // move it, which leaves the missing samples as the reason for 0.
    Time::SetTimeScale(0.0f);
    for (int i = 0; i < 3; ++i) {
        fresh.h.root->transform().Translate(Vector3(0.0f, 0.0f, 0.05f), Space::World);
        Step();
    }
    EXPECT_EQ(Forward(fresh), 0.0f);
}

TEST_F(CharacterIKTest, SeatedPlayerGivesNoForwardVelocity) {
    GameObject* seat = Make("Seat");
    GameObject* player = Make("Player");
    FixedVelocity* tracker = nullptr;
    Body b = MakeBody([&](CharacterIK& ik) {
        tracker = ik.gameObject().AddComponent<FixedVelocity>();
        ik.PlayerTransform = &player->transform();
    });
    tracker->average = Vector3(5.0f, 0.0f, 0.0f);
    // Seated means parented with a local position of zero; 0.3 m away from the parent's origin the
    // player counts as free again.
    const struct {
        const char* name;
        Transform* parent;
        Vector3 local;
        float expected;
    } cases[] = {
        {"unseated", nullptr, Vector3(0.0f), 0.4f},
        {"seated", &seat->transform(), Vector3(0.0f), 0.0f},
        {"parented off the seat point", &seat->transform(), Vector3(0.0f, 0.0f, 0.3f), 0.4f},
    };
    for (const auto& c : cases) {
        player->transform().SetParent(c.parent, false);
        player->transform().SetLocalPosition(c.local);
        // The avatar moves in all three cases, so a 0 comes from the seat and not from standing
        // still.
        b.h.root->transform().Translate(Vector3(0.05f, 0.0f, 0.0f), Space::World);
        Step();
        EXPECT_EQ(Forward(b), c.expected) << c.name;
    }
}

TEST_F(CharacterIKTest, RigAttachedToASeatStandsStill) {
    world->BeginBuild(world->ActiveScene());
    Tarn::PlayerRigOptions options;
    options.trackDevices = false;
    GameObject* rigRoot = Tarn::BuildPlayerRig(options);
    GameObject* seat = Make("Seat");
    // The rig's build is closed here because MakeBody opens one of its own.
    world->EndBuild();
    FixedVelocity* tracker = nullptr;
    Body b = MakeBody([&](CharacterIK& ik) {
        tracker = ik.gameObject().AddComponent<FixedVelocity>();
        ik.FollowPlayer = rigRoot->GetComponent<CharacterController>();
    });
    tracker->average = Vector3(3.0f, 0.0f, 0.0f);
    b.h.root->transform().Translate(Vector3(0.05f, 0.0f, 0.0f), Space::World);
    Step();
    // The same tracker and a similar push give 0.4 before seating, so the zeros in the loop come
    // from the seat.
    EXPECT_EQ(Forward(b), 0.4f);
    rigRoot->GetComponent<Tarn::TarnPlayerController>()->AttachPlayerToSeat(&seat->transform());
    for (int i = 0; i < 3; ++i) {
        seat->transform().Translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
        b.h.root->transform().Translate(Vector3(0.1f, 0.0f, 0.0f), Space::World);
        Step();
        EXPECT_EQ(Forward(b), 0.0f);
    }
}

TEST_F(CharacterIKTest, FeetFindGroundWithinTheRayReach) {
    const float footY = 0.1f;  // the humanoid's feet in the rest pose
    // Ground is found 0.4 above or below the foot and missed at 0.6, so the reach ends somewhere
    // between. The goal sits 0.1 above the hit: with offset -0.4 the top is at -0.3 and the goal
    // at -0.2.
    const struct {
        float offset;  // ground's top relative to the foot
        bool found;
    } cases[] = {{-0.4f, true}, {0.4f, true}, {-0.6f, false}, {0.6f, false}};
    for (const auto& c : cases) {
        Body b = MakeBody();
        GameObject* ground = Ground(footY + c.offset);
        Step(2);
        Animator& a = *b.h.animator;
        for (const AvatarIKGoal foot : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
            EXPECT_EQ(a.GetIKPositionWeight(foot), c.found ? 1.0f : 0.0f) << c.offset;
            EXPECT_EQ(a.GetIKRotationWeight(foot), c.found ? 1.0f : 0.0f) << c.offset;
        }
        if (c.found) {
            EXPECT_NEAR(a.GetIKPosition(AvatarIKGoal::LeftFoot).y, footY + c.offset + 0.1f, 1e-4f);
        }
        Destroy(b.h.root);
        Destroy(ground);
        Step();
    }
}

TEST_F(CharacterIKTest, NoGroundedLayersReleasesTheFeet) {
    Body b = MakeBody([](CharacterIK& ik) { ik.GroundedLayers = 0; });
    // This top lies 0.3 below the feet, inside the ray's reach, so the empty mask alone accounts
    // for the zero weights.
    Ground(-0.2f);
    Step(2);
    for (const AvatarIKGoal foot : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot}) {
        EXPECT_EQ(b.h.animator->GetIKPositionWeight(foot), 0.0f);
        EXPECT_EQ(b.h.animator->GetIKRotationWeight(foot), 0.0f);
    }
}

TEST_F(CharacterIKTest, SlopeTiltsTheFootAndLiftsItAlongTheNormal) {
    Body b = MakeBody();
    GameObject* ground = Ground(-0.1f, 20.0f);
    Step(2);
    Animator& a = *b.h.animator;
    const Quaternion slope = ground->transform().Rotation();
    const Vector3 normal = slope * Vector3(0.0f, 1.0f, 0.0f);
    // A point on the slab's top face. Projecting onto the normal gives the goal's perpendicular
    // distance from that face, wherever the ray hit it. A lift of 0.1 straight up would give only
    // 0.1 * cos 20 = 0.094 and fail.
    const Vector3 onTop = ground->transform().Position() + normal * 0.025f;
    const Vector3 goal = a.GetIKPosition(AvatarIKGoal::RightFoot);
    EXPECT_NEAR(Vec3::Dot(goal - onTop, normal), 0.1f, 1e-4f);
    // The rest pose's foot faces straight ahead, so the whole turn is the slope's.
    EXPECT_NEAR(Quat::Angle(a.GetIKRotation(AvatarIKGoal::RightFoot), Quat::Identity()), 20.0f, 1e-2f);
    // The angle alone would accept 20 degrees about any axis; this compares the axis as well.
    EXPECT_TRUE(SameRotation(a.GetIKRotation(AvatarIKGoal::RightFoot), slope, 1e-2f));
}

TEST_F(CharacterIKTest, HandsHeadAndFollowedFeet) {
    GameObject* left = Make("LeftController");
    left->transform().SetPositionAndRotation(Vector3(-0.3f, 1.2f, 0.4f), Quat::Euler(0.0f, 30.0f, 0.0f));
    GameObject* head = Make("Head");
    head->transform().SetPosition(Vector3(0.0f, 1.6f, 0.5f));
    GameObject* footFollow = Make("FootFollow");
    Body b = MakeBody([&](CharacterIK& ik) {
        ik.FollowLeftController = &left->transform();
        ik.FollowHead = &head->transform();
        ik.FollowLeftFoot = &footFollow->transform();
        ik.RaycastFeetPosition = false;
    });
    Animator& a = *b.h.animator;
    // Both weights start at 1 so that a release to 0 can be told from a foot left alone.
    a.SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1.0f);
    a.SetIKPositionWeight(AvatarIKGoal::RightFoot, 1.0f);
    Step();
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    ExpectNear(a.GetIKPosition(AvatarIKGoal::LeftHand), left->transform().Position());
    EXPECT_TRUE(SameRotation(a.GetIKRotation(AvatarIKGoal::LeftHand), left->transform().Rotation()));
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);  // nothing to follow
    EXPECT_EQ(a.GetLookAtWeight(), 1.0f);
    ExpectNear(a.GetLookAtPosition(), head->transform().Position());
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);   // followed: released every pass
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightFoot), 1.0f);  // not followed: kept

    b.ik->IKActive = false;
    b.ik->RaycastFeetPosition = true;  // feet still go to the ground with the hands off
    Ground(-0.2f);
    Step(2);
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_EQ(a.GetIKRotationWeight(AvatarIKGoal::LeftHand), 0.0f);
    EXPECT_EQ(a.GetLookAtWeight(), 0.0f);
    EXPECT_EQ(a.GetIKPositionWeight(AvatarIKGoal::RightFoot), 1.0f);
}

}  // namespace
}  // namespace tarn::test
