/*
 * Plays a special attack through from gesture to launch on a simulated player rig. A fist held in
 * a zone around the head, or a number key, starts a charge that grows in the hand for 2 s; letting
 * go of a full one launches it and takes its mana, while an early release or a grab makes it
 * fizzle for free. Tests call Magic to build the manager, set poses, fists or keys, then Step,
 * because input is acted on in a frame. They read the outcome from Held, the mana, the recorded
 * haptics and sounds, and the log. Frame counts assume 90 frames a second.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "game/combat/VRMagicProjectile.h"
#include "game/combat/VRSpecialAttackManager.h"
#include "tests/game/combat/CombatTest.h"
#include "tests/game/combat/MagicRigTest.h"

namespace tarn::test {
namespace {

// Where a hand is held, relative to the head, in the head's own axes.
const Vector3 kLowFront(0.2f, -0.5f, 0.3f);
// Far enough above the head to count as raised; the two places after it count as out to a side
// instead.
const Vector3 kRaised(0.2f, 0.6f, 0.3f);
const Vector3 kOutRight(0.6f, -0.2f, 0.1f);
const Vector3 kOutLeft(-0.6f, -0.2f, 0.1f);
// Meets both conditions at once, to show which of them wins.
const Vector3 kRaisedAndOut(0.6f, 0.6f, 0.1f);

// A magic manager on the rig, reading its head and anchors, with four unlocked slots tagged
// "Slot0".."Slot3" that charge a 0.2-scaled "Orb".
class SpecialAttackTest : public MagicRigTest {
protected:
    // The orb gets one collider on its root and a trigger on a child, so that the checks on
    // switching colliders off and on cover the whole hierarchy. Its scale of 0.2 is the size a
    // full charge must reach, and its own tag shows up when a slot has no name to put in its
    // place.
    SpecialAttackTest() {
        orb = Resources::CreateTemplate("Orb");
        orb->tag = "OrbTag";
        orb->transform().SetLocalScale(Vector3(0.2f));
        orb->AddComponent<SphereCollider>()->radius = 0.25f;
        GameObject* core = Make("Core", &orb->transform());
        auto* coreTrigger = core->AddComponent<SphereCollider>();
        coreTrigger->isTrigger = true;
        coreTrigger->radius = 0.1f;
        Step();
    }

    // The settings run after the defaults and before the build ends, so the manager starts its
    // first frame with them in place. A test that calls this again must destroy the earlier
    // manager first, since both would answer the same input.
    VRSpecialAttackManager* Magic(const std::function<void(VRSpecialAttackManager&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        magic = Make("Magic")->AddComponent<VRSpecialAttackManager>();
        magic->headset = head;
        magic->leftControllerAnchor = leftAnchor;
        magic->rightControllerAnchor = rightAnchor;
        for (int i = 0; i < 4; ++i) {
            AttackSettings slot;
            slot.attackName = "Slot" + std::to_string(i);
            slot.projectilePrefab = orb;
            slot.manaCost = 10.0f;
            slot.launchSpeed = 20.0f;
            slot.isUnlocked = true;
            magic->attackSlots.push_back(slot);
        }
        if (settings) settings(*magic);
        world->EndBuild();
        Step();
        return magic;
    }

    // Keeps the order in which the pulses were sent, which the growth test relies on to compare
    // them frame by frame.
    std::vector<HapticRecord> Pulses(bool right) const {
        std::vector<HapticRecord> out;
        for (const HapticRecord& h : SimulatedXR::Haptics())
            if (h.device == (right ? rig.right : rig.left)) out.push_back(h);
        return out;
    }
    // Counts every start on record so far, so a caller interested in one frame has to compare
    // before and after.
    int Sounds(const std::string& clip) const {
        int n = 0;
        for (const AudioPlayRecord& r : AudioSystem::Current()->Started()) n += r.clipName == clip;
        return n;
    }
    Tarn::Grabber* GrabberOf(bool right) const {
        return (right ? rightAnchor : leftAnchor)->gameObject().GetComponentInChildren<Tarn::Grabber>();
    }

    GameObject* orb = nullptr;
    VRSpecialAttackManager* magic = nullptr;
};

constexpr float kDt = 1.0f / 90.0f;
// 2 s are 180 frames; the two extra ones absorb rounding in the summed frame times, so a charge is
// certain to be full.
constexpr int kFramesToFull = 182;  // just past the 2 s charge at 90 frames a second

// ---- Choosing a slot ---------------------------------------------------------------------------

struct SlotCase {
    // One arrangement of hands, keys and head, with the tag each hand's charge should carry. A
    // null tag means that hand must hold nothing.
    const char* name;
    Vector3 right, left;  // hand places relative to the head
    bool rightFist, leftFist;
    std::vector<KeyCode> keys;
    float headYaw;         // degrees
    const char* rightTag;  // tag of the right hand's charge, or none
    const char* leftTag;
};

class SlotChoice : public SpecialAttackTest, public ::testing::WithParamInterface<SlotCase> {};

// Everything is set before a single step, so the slot has to be chosen and the charge made within
// that frame. Hand places are turned with the head: at a yaw of 90 degrees, (0.6, -0.2, 0.1)
// becomes (0.1, -0.2, -0.6) in the world, which is still out to the right for the player.
TEST_P(SlotChoice, ZonesInTheHeadsFrameAndKeysPickTheSlot) {
    const SlotCase& c = GetParam();
    Magic();
    const Quaternion turn = Quat::Euler(Vector3(0.0f, c.headYaw, 0.0f));
    SimulatedXR::SetPose(rig.head, kHead, turn);
    Pose(true, kHead + turn * c.right);
    Pose(false, kHead + turn * c.left);
    if (c.rightFist) Fist(true);
    if (c.leftFist) Fist(false);
    for (KeyCode k : c.keys) SimulatedInput::PressKey(k);
    Step();
    const struct {
        bool right;
        const char* tag;
    } hands[] = {{true, c.rightTag}, {false, c.leftTag}};
    for (const auto& h : hands) {
        GameObject* charge = Held(h.right);
        // A null tag has to leave the loop here, because the comparison further down reads it as a
        // string.
        if (!h.tag) {
            EXPECT_EQ(charge, nullptr) << (h.right ? "right" : "left");
            continue;
        }
        ASSERT_NE(charge, nullptr) << (h.right ? "right" : "left");
        EXPECT_EQ(charge->tag, h.tag) << (h.right ? "right" : "left");
    }
}

// Lies in no zone, so the left hand stays idle in cases that are about the right one.
const Vector3 kLeftLow(-0.2f, -0.5f, 0.3f);

// Slots 0 and 1 belong to the right hand and 2 and 3 to the left, raised first and out to the side
// second; keys 1 to 4 map to them in the same order. Raised beats out, the lower key of a hand
// beats the higher, and a key beats the position of a fist.
INSTANTIATE_TEST_SUITE_P(
    SpecialAttack, SlotChoice,
    ::testing::Values(
        SlotCase{"RightRaised", kRaised, kLeftLow, true, false, {}, 0, "Slot0", nullptr},
        SlotCase{"RightOut", kOutRight, kLeftLow, true, false, {}, 0, "Slot1", nullptr},
        SlotCase{"RaisedBeatsOut", kRaisedAndOut, kLeftLow, true, false, {}, 0, "Slot0", nullptr},
        SlotCase{"RightLowFrontIsNoZone", kLowFront, kLeftLow, true, false, {}, 0, nullptr, nullptr},
        SlotCase{"RightOutOnTheLeftIsNoZone", kOutLeft, kLeftLow, true, false, {}, 0, nullptr, nullptr},
        SlotCase{"LeftRaised", kLowFront, Vector3(-0.2f, 0.6f, 0.3f), false, true, {}, 0, nullptr, "Slot2"},
        SlotCase{"LeftOut", kLowFront, kOutLeft, false, true, {}, 0, nullptr, "Slot3"},
        SlotCase{"RaisedNeedsAFist", kRaised, kLeftLow, false, false, {}, 0, nullptr, nullptr},
        // The head looks along +x: its right is world -z.
        SlotCase{"ZonesTurnWithTheHead", kOutRight, kLeftLow, true, false, {}, 90, "Slot1", nullptr},
        SlotCase{"Key1", kLowFront, kLeftLow, false, false, {KeyCode::Alpha1}, 0, "Slot0", nullptr},
        SlotCase{"Key2", kLowFront, kLeftLow, false, false, {KeyCode::Alpha2}, 0, "Slot1", nullptr},
        SlotCase{"Keys1And2",
                 kLowFront,
                 kLeftLow,
                 false,
                 false,
                 {KeyCode::Alpha1, KeyCode::Alpha2},
                 0,
                 "Slot0",
                 nullptr},
        SlotCase{"Keys3And4",
                 kLowFront,
                 kLeftLow,
                 false,
                 false,
                 {KeyCode::Alpha3, KeyCode::Alpha4},
                 0,
                 nullptr,
                 "Slot2"},
        SlotCase{"Key4", kLowFront, kLeftLow, false, false, {KeyCode::Alpha4}, 0, nullptr, "Slot3"},
        SlotCase{"KeyOverPosition", kRaised, kLeftLow, true, false, {KeyCode::Alpha2}, 0, "Slot1", nullptr},
        SlotCase{"BothHandsAtOnce", kRaised, kOutLeft, true, true, {}, 0, "Slot0", "Slot3"}),
    [](const ::testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

// The limit is strict and applies to grip and trigger separately: 0.7 on either side fails even
// beside 0.9, while 0.71 on both is enough.
TEST_F(SpecialAttackTest, AFistNeedsBothValuesPastSevenTenths) {
    Magic();
    HandAt(true, kRaised);
    const struct {
        float grip, trigger;
        bool charges;
    } cases[] = {{0.7f, 0.9f, false}, {0.9f, 0.7f, false}, {0.9f, 0.0f, false}, {0.71f, 0.71f, true}};
    for (const auto& c : cases) {
        Grip(true, c.grip);
        Trigger(true, c.trigger);
        Step();
        EXPECT_EQ(Held(true) != nullptr, c.charges) << c.grip << " " << c.trigger;
        // Opens the hand between the rows, so that no charge is carried into the next one.
        Fist(true, 0.0f);
        Step();
    }
}

// No fresh closing of the fist is needed inside a zone: one made outside starts a charge as soon
// as it is moved in. From then on the slot is settled, although the hand goes on to a place that
// would have picked another.
TEST_F(SpecialAttackTest, MovingAFistIntoAZoneStartsThereAndTheSlotStaysFixed) {
    Magic();
    Fist(true);
    Step(3);
    EXPECT_EQ(Held(true), nullptr);
    HandAt(true, kOutRight);
    Step();
    ASSERT_NE(Held(true), nullptr);
    EXPECT_EQ(Held(true)->tag, "Slot1");
    HandAt(true, kRaised);  // follows the hand, but stays the side slot
    Step(2);
    ASSERT_NE(Held(true), nullptr);
    EXPECT_EQ(Held(true)->tag, "Slot1");
    // The charge floats 0.4 m ahead of the anchor, along the direction the hand points.
    EXPECT_NEAR(Vec3::Distance(Held(true)->transform().Position(),
                               rightAnchor->Position() + rightAnchor->Forward() * 0.4f),
                0.0f, 1e-4f);
}

TEST_F(SpecialAttackTest, EmptyAttackNameKeepsTheTemplatesTag) {
    Magic([](VRSpecialAttackManager& m) { m.attackSlots[0].attackName.clear(); });
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Step();
    ASSERT_NE(Held(true), nullptr);
    EXPECT_EQ(Held(true)->tag, "OrbTag");
}

// Slots that cannot charge: none beyond the list, none without a template.
TEST_F(SpecialAttackTest, MissingSlotsAndTemplatesStartNothing) {
    Magic([](VRSpecialAttackManager& m) {
        m.attackSlots.resize(2);
        m.attackSlots[1].projectilePrefab = nullptr;
    });
    for (KeyCode k : {KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4}) SimulatedInput::PressKey(k);
    Step(5);
    EXPECT_EQ(Held(true), nullptr);
    EXPECT_EQ(Held(false), nullptr);
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f);
}

// ---- Growing, haptics and the launch -----------------------------------------------------------

TEST_F(SpecialAttackTest, AFistChargeGrowsBuzzesAndLaunchesAlongTheHandOncePaid) {
    Magic();
    // Turned 30 degrees so that a launch along the hand differs from one along the world's z axis:
    // the sideways part of the speed is 20 x sin 30 = 10 m/s.
    HandAt(true, kRaised, Vector3(0.0f, 30.0f, 0.0f));
    SimulatedXR::ClearHaptics();
    Fist(true);
    Step();
    GameObject* charge = Held(true);
    ASSERT_NE(charge, nullptr) << "the first frame already grows";
    EXPECT_NEAR(charge->transform().LocalScale().x, 0.2f * kDt / 2.0f, 1e-6f);
    // While the charge is held its colliders are off, the child's included; they come back on at
    // the launch.
    for (Collider* c : charge->GetComponentsInChildren<Collider>()) EXPECT_FALSE(c->enabled());
    // Turns false once the object is destroyed, so it can still be asked after the charge is gone,
    // where a plain pointer would dangle.
    const Ref<GameObject> kept = charge;

    // Starts at 2 because one frame has already been stepped. Growth is linear in time: at frame
    // 90 the progress is 0.5 and the scale 0.1, and past 2 s it stays at 0.2.
    for (int frame = 2; frame <= kFramesToFull + 2; ++frame) {
        Step();
        const float progress = std::min(static_cast<float>(frame) * kDt / 2.0f, 1.0f);
        EXPECT_NEAR(kept->transform().LocalScale().y, 0.2f * progress, 1e-4f) << frame;
    }
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f) << "a charge costs nothing until it flies";

    // One pulse a frame: rising, then a silent one on the first full frame, then full strength.
    const std::vector<HapticRecord> pulses = Pulses(true);
    ASSERT_EQ(static_cast<int>(pulses.size()), kFramesToFull + 2);
    int zeros = 0;
    for (size_t i = 0; i < pulses.size(); ++i) {
        EXPECT_EQ(pulses[i].frame, pulses[0].frame + static_cast<int>(i));
        EXPECT_FLOAT_EQ(pulses[i].duration, 0.1f);
        const float a = pulses[i].amplitude;
        if (zeros == 0 && a > 0.0f) {
            // Strength follows the progress from 0.1 towards 0.7: the pulse of frame 90, at index
            // 89, is 0.1 + 0.6 x 0.5 = 0.4.
            EXPECT_NEAR(a, 0.1f + 0.6f * static_cast<float>(i + 1) * kDt / 2.0f, 1e-3f) << i;
        } else if (a == 0.0f) {
            ++zeros;
        } else {
            // Reached by any pulse after the silent one, so falling back to the rising strength
            // would fail here.
            EXPECT_FLOAT_EQ(a, 1.0f) << i;
        }
    }
    EXPECT_EQ(zeros, 1);
    EXPECT_EQ(pulses.back().amplitude, 1.0f);
    EXPECT_TRUE(Pulses(false).empty());

    SimulatedXR::ClearHaptics();
    // Taken before the step that launches, to compare the velocity with where the hand pointed on
    // release.
    const Vector3 forward = rightAnchor->Forward();
    Fist(true, 0.0f);
    Step();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->transform().Parent(), nullptr);
    EXPECT_NEAR(kept->transform().LocalScale().z, 0.2f, 1e-6f);
    auto* body = kept->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr) << "a body is added at the launch";
    EXPECT_FALSE(body->isKinematic);
    EXPECT_FALSE(body->useGravity);
    EXPECT_EQ(body->collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_NEAR(Vec3::Distance(body->velocity(), forward * 20.0f), 0.0f, 1e-3f);
    EXPECT_GT(body->velocity().x, 5.0f) << "turned with the hand";
    for (Collider* c : kept->GetComponentsInChildren<Collider>()) EXPECT_TRUE(c->enabled());
    // The cost comes off the full bar in the launch frame. The value is exact because no
    // regeneration is added after the payment in that frame; at 1.5 a second it would show as
    // about 90.017.
    EXPECT_FLOAT_EQ(magic->currentMana, 90.0f);
    ASSERT_EQ(Pulses(true).size(), 1u);
    EXPECT_FLOAT_EQ(Pulses(true)[0].amplitude, 1.0f);
    EXPECT_FLOAT_EQ(Pulses(true)[0].duration, 0.2f);
    EXPECT_EQ(Held(true), nullptr);

    // 100 m at 20 m/s: removed 5 s after the launch.
    StepSeconds(4.9f);
    EXPECT_TRUE(kept);
    StepSeconds(0.2f);
    EXPECT_FALSE(kept);
}

// Whether a charge buzzes depends on what started it, not on what holds it later. The right hand
// stays low in front, outside the zones, so the fist made here could not have started a charge by
// itself and merely keeps the existing one alive.
TEST_F(SpecialAttackTest, AKeyChargeHasNoBuzzButTheLaunchPulse) {
    Magic();
    SimulatedXR::ClearHaptics();
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Step(10);
    Fist(true);  // a fist later does not bring the buzz
    Step(kFramesToFull);
    EXPECT_TRUE(Pulses(true).empty());
    // The fist alone carries the charge on once the key is let go.
    SimulatedInput::ReleaseKey(KeyCode::Alpha1);
    Step(3);
    EXPECT_NE(Held(true), nullptr);
    Fist(true, 0.0f);
    Step();
    EXPECT_EQ(Held(true), nullptr);
    ASSERT_EQ(Pulses(true).size(), 1u);
    EXPECT_FLOAT_EQ(Pulses(true)[0].amplitude, 1.0f);
    EXPECT_FLOAT_EQ(Pulses(true)[0].duration, 0.2f);
    EXPECT_FLOAT_EQ(magic->currentMana, 90.0f);
}

// The mirror of the key case: a key of the same hand takes over from an opened fist. Key 2 would
// choose slot 1 for a new charge, but the running one keeps slot 0.
TEST_F(SpecialAttackTest, AFistChargeGoesOnWhileAKeyOfThatHandIsHeld) {
    Magic();
    HandAt(true, kRaised);
    Fist(true);
    Step(20);
    SimulatedInput::PressKey(KeyCode::Alpha2);
    Fist(true, 0.0f);
    Step(kFramesToFull);
    ASSERT_NE(Held(true), nullptr);
    EXPECT_EQ(Held(true)->tag, "Slot0") << "chosen once, at the start";
    SimulatedInput::ReleaseKey(KeyCode::Alpha2);
    Step();
    EXPECT_EQ(Held(true), nullptr);
    EXPECT_FLOAT_EQ(magic->currentMana, 90.0f);
}

// ---- Cancelling ----------------------------------------------------------------------------------

struct FizzleCase {
    const char* name;
    bool withEffect;
};

// Runs the same early release with and without a fizzle effect on the slot, since the charge ends
// differently in each.
class Fizzle : public SpecialAttackTest, public ::testing::WithParamInterface<FizzleCase> {};

TEST_P(Fizzle, OpenedEarlyTheChargeFizzlesWhereItWasAtNoCost) {
    GameObject* puff = Resources::CreateTemplate("Puff");
    Magic([&](VRSpecialAttackManager& m) {
        if (GetParam().withEffect) m.attackSlots[0].fizzleEffectPrefab = puff;
    });
    HandAt(true, kRaised);
    Fist(true);
    // 172 of 180 frames is a progress of about 0.96: nearly full, but still too early to fly.
    Step(kFramesToFull - 10);
    const Ref<GameObject> charge = Held(true);
    ASSERT_TRUE(charge);
    const Vector3 where = charge->transform().Position();
    const float scale = charge->transform().LocalScale().x;
    Fist(true, 0.0f);
    Step();
    EXPECT_EQ(Held(true), nullptr);
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f);
    // With an effect to show, the charge is gone in the very frame of the release and the effect
    // appears in its place.
    if (GetParam().withEffect) {
        EXPECT_FALSE(charge);
        GameObject* effect = GameObject::Find("Puff (Clone)");
        ASSERT_NE(effect, nullptr);
        EXPECT_NEAR(Vec3::Distance(effect->transform().Position(), where), 0.0f, 1e-4f);
        return;
    }
    // Shrinks in place over 0.3 s, left behind by the hand.
    ASSERT_TRUE(charge);
    EXPECT_EQ(charge->transform().Parent(), nullptr);
    // The release frame already shrinks it by one part in 27, as 0.3 s are 27 frames: the factor
    // is about 0.963.
    EXPECT_NEAR(charge->transform().LocalScale().x, scale * (1.0f - kDt / 0.3f), 1e-4f);
    // Moves the hand away, so that a charge still following it would fail the position check.
    HandAt(true, kLowFront);
    Step(10);
    ASSERT_TRUE(charge);
    EXPECT_NEAR(Vec3::Distance(charge->transform().Position(), where), 0.0f, 1e-4f);
    // Eleven frames in all, the release frame and ten more: 1 - 11 / 27 leaves about 0.59 of the
    // scale it had.
    EXPECT_NEAR(charge->transform().LocalScale().x, scale * (1.0f - 11.0f * kDt / 0.3f), 1e-4f);
    // Brings the total to 29 frames, just past the 27 the shrinking takes.
    Step(18);
    EXPECT_FALSE(charge);
    EXPECT_FALSE(Held(true));
}

INSTANTIATE_TEST_SUITE_P(SpecialAttack, Fizzle,
                         ::testing::Values(FizzleCase{"Effect", true}, FizzleCase{"Shrink", false}),
                         [](const ::testing::TestParamInfo<FizzleCase>& info) {
                             return std::string(info.param.name);
                         });

// Grabbing ends a charge as a fizzle even when it is already full and a normal release would have
// launched it. The two frame counts cover a growing charge and a ready one.
TEST_F(SpecialAttackTest, GrabbingWithAChargingOrReadyHandFizzlesWithoutCost) {
    Magic();
    for (int frames : {30, kFramesToFull + 5}) {
        Tarn::Grabbable* cube = Cube("Cube", Vector3(0.0f, 1.0f, 5.0f));
        HandAt(true, kRaised);
        Fist(true);
        Step(frames);
        const Ref<GameObject> charge = Held(true);
        ASSERT_TRUE(charge) << frames;
        // The cube waits out of reach while the charge builds and is brought to the grabber for
        // the grab itself.
        cube->transform().SetPosition(GrabberOf(true)->transform().Position());
        GrabberOf(true)->GrabGrabbable(cube);
        ASSERT_TRUE(GrabberOf(true)->HoldingItem());
        Step();
        EXPECT_EQ(Held(true), nullptr) << frames;
        // Longer than the 27 frames of shrinking. The fist stays closed in the raised zone all
        // this time, so a new charge would have had every chance to start.
        Step(40);
        EXPECT_FALSE(charge) << frames;
        EXPECT_FLOAT_EQ(magic->currentMana, 100.0f) << frames;
        // Holding, the fist starts nothing.
        EXPECT_EQ(Held(true), nullptr) << frames;
        // The fist is opened before the cube goes; an empty hand still closed in the zone would
        // begin another charge.
        Fist(true, 0.0f);
        Step();
        Destroy(&cube->gameObject());
        Step(2);
    }
}

// ---- Mana ---------------------------------------------------------------------------------------

TEST_F(SpecialAttackTest, ManaEqualToTheCostStartsAndLessStartsNothing) {
    // With regeneration on, a single frame would add about 0.017 and lift 9.99 over the cost of
    // 10.
    Magic([](VRSpecialAttackManager& m) { m.manaRegenRate = 0.0f; });
    const struct {
        float mana;
        bool starts;
    } cases[] = {{10.0f, true}, {9.99f, false}};
    for (const auto& c : cases) {
        magic->currentMana = c.mana;
        SimulatedInput::PressKey(KeyCode::Alpha1);
        Step();
        EXPECT_EQ(Held(true) != nullptr, c.starts) << c.mana;
        SimulatedInput::ReleaseKey(KeyCode::Alpha1);
        // The charge was let go after one frame, so it fizzles for free; the wait lets it finish
        // shrinking before the next row.
        Step(30);
        EXPECT_FLOAT_EQ(magic->currentMana, c.mana);
    }
}

// The rate is 1.5 a second: 50 becomes 53 after two seconds, and 99 stops at 100 instead of
// reaching 102. A value already above the maximum is neither raised nor cut back to it.
TEST_F(SpecialAttackTest, ManaRegeneratesUpToTheMaximumAndKeepsWhatIsAbove) {
    Magic();
    const struct {
        float start, afterTwoSeconds;
    } cases[] = {{50.0f, 53.0f}, {99.0f, 100.0f}, {130.0f, 130.0f}};
    for (const auto& c : cases) {
        magic->currentMana = c.start;
        StepSeconds(2.0f);
        EXPECT_NEAR(magic->currentMana, c.afterTwoSeconds, 0.02f) << c.start;
    }
    // Mana above the bar is spent like any other.
    magic->currentMana = 130.0f;
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Step(kFramesToFull);
    SimulatedInput::ReleaseKey(KeyCode::Alpha1);
    Step();
    EXPECT_FLOAT_EQ(magic->currentMana, 120.0f);
}

// Mana is checked against the cost when a charge starts and nothing is set aside for it. With 100
// in the bar both hands may begin a charge of 60, and launching both leaves 100 - 120 = -20.
TEST_F(SpecialAttackTest, TwoChargesReleasedTogetherMayOverspend) {
    Magic([](VRSpecialAttackManager& m) {
        m.attackSlots[0].manaCost = 60.0f;
        m.attackSlots[2].manaCost = 60.0f;
    });
    SimulatedInput::PressKey(KeyCode::Alpha1);
    SimulatedInput::PressKey(KeyCode::Alpha3);
    Step(kFramesToFull);
    SimulatedInput::ReleaseKey(KeyCode::Alpha1);
    SimulatedInput::ReleaseKey(KeyCode::Alpha3);
    Step();
    EXPECT_FLOAT_EQ(magic->currentMana, -20.0f);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Slot0").size(), 1u);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Slot2").size(), 1u);
    // One second of regeneration, 1.5 points, works from below zero too.
    Step(90);
    EXPECT_NEAR(magic->currentMana, -18.5f, 0.01f);
}

// ---- Locked slots ---------------------------------------------------------------------------------

TEST_F(SpecialAttackTest, ALockedSlotSoundsAtMostOnceASecondAndNeverCharges) {
    const auto buzz = CombatTest::Clip("locked");
    Magic([&](VRSpecialAttackManager& m) {
        m.attackSlots[0].isUnlocked = false;
        m.attackSlots[0].lockedSound = buzz;
    });
    // The sound's first wait is measured from game time zero, so the count of three below holds
    // only if the key goes down early.
    ASSERT_LT(Time::GameTime(), 0.5f);
    SimulatedInput::PressKey(KeyCode::Alpha1);
    std::vector<float> heard;
    for (int frame = 0; frame < 300; ++frame) {
        const int before = Sounds("locked");
        // One frame at a time, so that each sound can be given the game time at which it started.
        Step();
        if (Sounds("locked") > before) heard.push_back(Time::GameTime());
        ASSERT_EQ(Held(true), nullptr);
    }
    ASSERT_EQ(heard.size(), 3u);  // in 3.3 s of game time: past 1, past 2, past 3
    EXPECT_GT(heard[0], 1.0f);
    EXPECT_LT(heard[0], 1.0f + 2.0f * kDt);
    for (size_t i = 1; i < heard.size(); ++i) EXPECT_GT(heard[i] - heard[i - 1], 1.0f);
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f);
}

// ---- Mended edges ---------------------------------------------------------------------------------

TEST_F(SpecialAttackTest, AReadyChargeWithoutAUsableSpeedFizzlesWithAWarningAtNoCost) {
    // NaN needs its own row because every ordered comparison with it is false, so a test such as
    // speed <= 0 would let it through; infinity passes a test for being positive.
    const float speeds[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity()};
    for (float speed : speeds) {
        Magic([&](VRSpecialAttackManager& m) { m.attackSlots[0].launchSpeed = speed; });
        // Cleared for each speed, so that exactly one warning can be expected per release.
        log.Clear();
        SimulatedInput::PressKey(KeyCode::Alpha1);
        Step(kFramesToFull);
        const Ref<GameObject> charge = Held(true);
        ASSERT_TRUE(charge) << speed;
        SimulatedInput::ReleaseKey(KeyCode::Alpha1);
        Step();
        EXPECT_FLOAT_EQ(magic->currentMana, 100.0f) << speed;
        EXPECT_EQ(log.Matching("no usable launch speed").size(), 1u) << speed;
        Step(30);
        EXPECT_FALSE(charge) << "shrunk and gone, not left standing: " << speed;
        // Two managers would both react to the key in the next round.
        Destroy(&magic->gameObject());
        Step();
    }
}

// The template carries its own removal timer, which runs while the charge is still in the hand and
// destroys it there after it has become ready. The manager has to notice and start over, since
// keeping the old progress would make the next charge full from its first frame.
TEST_F(SpecialAttackTest, AChargeThatVanishedInTheHandLeavesNoProgressBehind) {
    GameObject* bolt = Resources::CreateTemplate("Bolt");
    bolt->AddComponent<SphereCollider>()->radius = 0.05f;
    bolt->AddComponent<VRMagicProjectile>()->autoDestroyTime = 2.5f;
    Magic([&](VRSpecialAttackManager& m) { m.attackSlots[0].projectilePrefab = bolt; });
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Step();
    const Ref<GameObject> first = Held(true);
    ASSERT_TRUE(first);
    // Ready at 2 s, removed in the hand at 2.5 s.
    for (int frame = 0; frame < 300 && first; ++frame) Step();
    ASSERT_FALSE(first);
    Step();
    GameObject* next = Held(true);
    ASSERT_NE(next, nullptr) << "the held key starts the next charge";
    // A frame or two of growth is about 0.01 of the full size, while leftover progress would show
    // the full size at once.
    EXPECT_LT(next->transform().LocalScale().x, 0.05f) << "from nothing, not full at once";
    SimulatedInput::ReleaseKey(KeyCode::Alpha1);
    Step();
    EXPECT_FLOAT_EQ(magic->currentMana, 100.0f) << "released early: it fizzles";
}

// Both a key and a fist ask the left hand to charge for 20 frames, yet the missing anchor is
// reported a single time and the right hand is not affected.
TEST_F(SpecialAttackTest, AHandWithoutAnAnchorDoesNothingAndSaysSoOnce) {
    Magic([](VRSpecialAttackManager& m) { m.leftControllerAnchor = nullptr; });
    SimulatedInput::PressKey(KeyCode::Alpha3);
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Fist(false);
    Step(20);
    // Searched by tag in the whole scene, because Held looks under the rig's own left anchor,
    // which this manager was not given.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Slot2").size(), 0u);
    EXPECT_NE(Held(true), nullptr) << "the other hand still casts";
    int warnings = 0;
    for (const LogLine& l : log.Lines())
        warnings +=
            l.level == LogLevel::Warning && l.text.find("No left controller anchor") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// A launched charge in real physics: an enemy's trigger at 40 m/s takes the projectile's one hit.
TEST_F(SpecialAttackTest, ALaunchedChargeHitsAnEnemyTriggerAtFortyMetresASecond) {
    Time::SetFixedDeltaTime(0.02f);  // 0.8 m a step: the trigger is crossed between two steps
    GameObject* bolt = Resources::CreateTemplate("Bolt");
    bolt->AddComponent<SphereCollider>()->radius = 0.05f;
    bolt->AddComponent<VRMagicProjectile>();
    Magic([&](VRSpecialAttackManager& m) {
        m.attackSlots[0].projectilePrefab = bolt;
        m.attackSlots[0].launchSpeed = 40.0f;
    });
    world->BeginBuild(world->ActiveScene());
    GameObject* enemy = Make("Ogre");
    enemy->tag = "Enemy";
    auto* box = enemy->AddComponent<BoxCollider>();
    box->size = Vector3(1.0f, 1.0f, 0.3f);
    box->isTrigger = true;
    auto* ai = enemy->AddComponent<VREnemyAI>();
    ai->health = 1000.0f;
    ai->attacksAlways = true;
    world->EndBuild();
    HandAt(true, kLowFront);
    // Lets the hand's new pose reach the anchor, whose position places the enemy in the next line.
    Step();
    // The hand is not turned, so straight ahead is +z. The charge starts 0.4 m in front of the
    // anchor and has about 5.4 m to go to the box, which takes about 0.14 s at 40 m/s, well within
    // the half second stepped below.
    enemy->transform().SetPosition(rightAnchor->Position() + Vector3(0.0f, 0.0f, 6.0f));
    SimulatedInput::PressKey(KeyCode::Alpha1);
    Step(kFramesToFull);
    SimulatedInput::ReleaseKey(KeyCode::Alpha1);
    StepSeconds(0.5f);
    // No combo is running, so the projectile's 40 arrives unscaled.
    EXPECT_FLOAT_EQ(ai->health, 960.0f);
    EXPECT_EQ(log.Matching("[MAGIC]"),
              std::vector<std::string>{"<color=cyan>[MAGIC]</color> Hit Ogre for 40 damage"});
}

}  // namespace
}  // namespace tarn::test
