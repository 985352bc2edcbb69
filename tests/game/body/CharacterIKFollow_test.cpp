/*
 * Checks how a body follows a head and a player reference: its scale, its place under the head,
 * its turning, and what it does without references or with a stored height. Scale is player height
 * over model height, and the scaled height is also how far the body hangs below the head. A second
 * offset pushes it backwards along the player's heading and grows as the head pitches down. Tests
 * build their objects through MakeFollow, or by hand when references should be missing, then step
 * the world and read the transform and the log.
 */
#include <cmath>
#include <limits>

#include "engine/prefs/Prefs.h"
#include "game/body/CharacterIKFollow.h"
#include "game/flow/PrefsKeys.h"
#include "game/flow/VRGameManager.h"
#include "tests/support/AnimTestUtil.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::CharacterIKFollow;

class CharacterIKFollowTest : public WorldTest {
protected:
    // Setup runs before EndBuild, so its values are in place before the component's first step.
    // The guard is needed because calling an empty std::function throws. Calling this again makes
    // a new head and player, and the two fields then refer to the newest pair.
    CharacterIKFollow* MakeFollow(const std::function<void(CharacterIKFollow&)>& setup = {}) {
        world->BeginBuild(world->ActiveScene());
        head = Make("Head");
        head->transform().SetPosition(Vector3(0.0f, 1.8f, 0.0f));
        player = Make("Player");
        CharacterIKFollow* f = Make("Body")->AddComponent<CharacterIKFollow>();
        f->FollowTransform = &head->transform();
        f->PlayerTransform = &player->transform();
        if (setup) setup(*f);
        world->EndBuild();
        return f;
    }

    GameObject* head = nullptr;
    GameObject* player = nullptr;
};

TEST_F(CharacterIKFollowTest, ScalesFromThePlayersHeight) {
    CharacterIKFollow* f = MakeFollow([](CharacterIKFollow& b) { b.PlayerHeight = 1.80f; });
    Step();
    // 1.80 / 1.65 = 1.0909, with the model height left at its default.
    ExpectNear(f->transform().LocalScale(), Vector3(1.0909f), 1e-4f);
    const auto lines = log.Matching("Player scale adjusted. New scale factor: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("New scale factor: 1.0909"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("Applied scale: (1.09"), std::string::npos) << lines[0];
}

TEST_F(CharacterIKFollowTest, UnusableHeightsKeepTheScale) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A zero model height would mean dividing by zero. NaN fails every ordered comparison, so a
    // plain test for values at or below zero would let it through.
    const struct {
        float player, model;
    } cases[] = {{0.0f, 1.65f}, {-1.7f, 1.65f}, {1.7f, 0.0f}, {1.7f, -1.0f}, {nan, 1.65f}};
    for (const auto& c : cases) {
        CharacterIKFollow* f = MakeFollow([&](CharacterIKFollow& b) {
            b.PlayerHeight = c.player;
            b.BaseModelHeight = c.model;
            b.transform().SetLocalScale(Vector3(1.2f));
        });
        log.Clear();
        // Three steps but a single message: the refusal is logged once, not per frame.
        Step(3);
        ExpectNear(f->transform().LocalScale(), Vector3(1.2f));
        EXPECT_EQ(log.Matching("Player scale kept").size(), 1u) << c.player << " " << c.model;
        const Vector3 at = f->transform().Position();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
        Destroy(&f->gameObject());
        Step();
    }
}

TEST_F(CharacterIKFollowTest, OffsetMovesBackAsTheHeadTurnsDown) {
    // The offset stays at 0.1 up to 45 degrees, then grows linearly to 0.2 at 90 and is held
    // there. At 60 it is a third of the way: 0.1 + 0.1 * 15 / 45 = 0.1333.
    const struct {
        float pitch;
        float z;
    } cases[] = {{30.0f, -0.1f}, {45.0f, -0.1f}, {60.0f, -0.13333f}, {90.0f, -0.2f}, {120.0f, -0.2f}};
    CharacterIKFollow* f = MakeFollow([](CharacterIKFollow& b) { b.UseLerp = false; });
    Step();
    for (const auto& c : cases) {
        head->transform().SetRotation(Quat::Euler(c.pitch, 0.0f, 0.0f));
        Step();
        ExpectNear(f->transform().Position(), Vector3(0.0f, 1.8f - 1.65f, c.z));
    }
    // Equal angles leave a range of zero width, which plain interpolation would divide by.
    f->MaxLookAngle = f->DownLookAngle;  // every angle above it uses the look-down offset in full
    head->transform().SetRotation(Quat::Euler(46.0f, 0.0f, 0.0f));
    Step();
    EXPECT_NEAR(f->transform().Position().z, -0.2f, 1e-5f);
}

TEST_F(CharacterIKFollowTest, ScaledBodyHangsItsHeightBelowTheHead) {
    CharacterIKFollow* f = MakeFollow([](CharacterIKFollow& b) {
        b.PlayerHeight = 1.80f;
        b.UseLerp = false;
    });
    player->transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    head->transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
    Step();
    // 1.8 m down the player's up, 0.1 m behind along the player's heading (+x).
    ExpectNear(f->transform().Position(), Vector3(-0.1f, 0.0f, 0.0f), 1e-4f);

    // With smoothing it covers frame time x 20 of the way each frame.
    f->UseLerp = true;
    // The target rises by 1 m from y = 0, so the height after one step is the covered fraction
    // itself.
    head->transform().SetPosition(Vector3(0.0f, 2.8f, 0.0f));
    Step();
    EXPECT_NEAR(f->transform().Position().y, 20.0f * kFrame, 1e-4f);
}

TEST_F(CharacterIKFollowTest, TurnsOnlyOnceTheHeadingHasMovedFarEnough) {
    CharacterIKFollow* f = MakeFollow();
    Step();
    // The limit of 5 degrees is inclusive: 4.9 is ignored even after 60 frames, 5.0 starts a turn.
    player->transform().SetRotation(Quat::Euler(0.0f, 4.9f, 0.0f));
    Step(60);
    EXPECT_TRUE(SameRotation(f->transform().Rotation(), Quat::Identity(), 1e-4f));

    player->transform().SetRotation(Quat::Euler(0.0f, 5.0f, 0.0f));
    Step();
    // One frame moves frame time x 10 of the way.
    EXPECT_NEAR(Quat::Angle(f->transform().Rotation(), Quat::Identity()), 5.0f * 10.0f * kFrame, 0.05f);
    // After the first frame less than 5 degrees remain, yet the turn runs on: the limit decides
    // when a turn starts, not when it ends.
    Step(120);
    EXPECT_LT(Quat::Angle(f->transform().Rotation(), player->transform().Rotation()), 0.1f);

    // Settled at 5 degrees: 4.9 more does not start a turn, the body stays put.
    const Quaternion settled = f->transform().Rotation();
    player->transform().SetRotation(Quat::Euler(0.0f, 9.9f, 0.0f));
    Step(30);
    EXPECT_TRUE(SameRotation(f->transform().Rotation(), settled, 1e-4f));
}

TEST_F(CharacterIKFollowTest, WithoutLerpJumpsToTheNewHeading) {
    CharacterIKFollow* f = MakeFollow([](CharacterIKFollow& b) { b.UseLerp = false; });
    Step();
    player->transform().SetRotation(Quat::Euler(0.0f, 5.0f, 0.0f));
    Step();
    EXPECT_TRUE(SameRotation(f->transform().Rotation(), player->transform().Rotation(), 1e-3f));
}

TEST_F(CharacterIKFollowTest, MissingReferencesWarnAndThePlayerlessBodyStays) {
    world->BeginBuild(world->ActiveScene());
    GameObject* parent = Make("Holder");
    parent->transform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
    CharacterIKFollow* f = Make("Body", &parent->transform())->AddComponent<CharacterIKFollow>();
    world->EndBuild();
    Step(3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "FollowTransform is not assigned. Please assign a camera or reference point."));
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "PlayerTransform is not assigned. Please assign the player's reference point."));
    EXPECT_EQ(f->transform().Parent(), nullptr);  // detached where it was
    ExpectNear(f->transform().Position(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(CharacterIKFollowTest, StoredHeightWinsWhicheverStartsFirst) {
    Prefs::SetInt(PrefsKeys::PlayerHeight, 180);
    // The stored 180 is in centimetres and becomes 1.80 m. In the first round the body has already
    // started, so the manager's height must still reach it afterwards; in the second both are made
    // in one build.
    for (const bool bodyFirst : {true, false}) {
        CharacterIKFollow* f = nullptr;
        if (bodyFirst) {
            f = MakeFollow();
            Step();
            ASSERT_TRUE(f->HasStarted());
        }
        world->BeginBuild(world->ActiveScene());
        if (!bodyFirst) {
            f = Make("Body")->AddComponent<CharacterIKFollow>();
            f->UnparentOnStart = false;
        }
        VRGameManager* manager = Make("GameManager")->AddComponent<VRGameManager>();
        manager->mainCharacterIK = f;
        world->EndBuild();
        Step();
        ExpectNear(f->transform().LocalScale(), Vector3(1.80f / 1.65f), 1e-4f);
        Destroy(&manager->gameObject());
        Destroy(&f->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace tarn::test
