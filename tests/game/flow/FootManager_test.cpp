/*
 * These tests move the player's feet over tagged floor zones and read the effect from health and
 * from the smoke object. The set-up builds the rig, gives the feet a hazard list and parks the
 * player away from the zones; each test then lays zones, steps on them and lets the contacts
 * settle. Damage runs on game time, so the checks sit just before and after the whole seconds.
 */
#include "tests/game/flow/ZoneTest.h"

namespace tarn::test {
namespace {

class FootManagerTest : public ZoneTest {
protected:
    void SetUp() override {
        world->BeginBuild(world->ActiveScene());
        BuildRig();
        smoke = Resources::CreateTemplate("Smoke");
        // Filled in while the build is still open, so the list is complete before the components
        // wake.
        feet->hazards = {
            {"Lava", 10.0f, smoke},
            {"Acid", 25.0f, nullptr},
            {"Lava", 99.0f, nullptr},  // shadowed: the first entry of a tag wins
        };
        world->EndBuild();
        StandAt(-10.0f, 0.0f);
        Step();
    }

    // Hazard zones on the floor, 2 m wide, side by side along x from `x`.
    GameObject* FloorZone(const std::string& tag, float x) {
        // Centred at 0.25 m with a height of 0.5 m, the zone rests on the floor; in x it reaches 1
        // m either side of its centre.
        return Volume(tag, Vector3(x, 0.25f, 0.0f), Vector3(2.0f, 0.5f, 2.0f));
    }

    GameObject* Effect() const { return GameObject::Find("Smoke (Clone)"); }

    GameObject* smoke = nullptr;
};

TEST_F(FootManagerTest, HazardHurtsAtEntryThenEverySecond) {
    VRPlayerHealth* health = Health();
    FloorZone("Lava", 0.0f);
    Step();
    StandAt(0.0f, 0.0f);
    Settle();
    EXPECT_EQ(health->currentHealth, 90.0f);
    StepSeconds(0.9f);
    EXPECT_EQ(health->currentHealth, 90.0f);
    StepSeconds(0.2f);
    EXPECT_EQ(health->currentHealth, 80.0f);
    // Paused: the wait stands still.
    Time::SetTimeScale(0.0f);
    StepSeconds(3.0f);
    EXPECT_EQ(health->currentHealth, 80.0f);
    Time::SetTimeScale(1.0f);
    // About 0.1 s of the wait had passed before the pause, so this second completes exactly one
    // more step, from 80 to 70.
    StepSeconds(1.0f);
    EXPECT_EQ(health->currentHealth, 70.0f);
}

TEST_F(FootManagerTest, AnotherHazardChangesTheRateAndOnlyItsTagEndsIt) {
    VRPlayerHealth* health = Health();
    FloorZone("Lava", 0.0f);
    FloorZone("Acid", 1.5f);  // overlaps the lava between x 0.5 and 1
    Step();
    StandAt(0.0f, 0.0f);
    Settle();
    ASSERT_EQ(health->currentHealth, 90.0f);
    GameObject* effect = Effect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().Parent(), &feet->transform());

    StandAt(0.75f, 0.0f);  // in both
    Settle();
    EXPECT_EQ(health->currentHealth, 90.0f);  // the running routine deals the new rate at its next step
    StepSeconds(1.0f);
    EXPECT_EQ(health->currentHealth, 65.0f);
    EXPECT_NEAR(Vec3::Distance(effect->transform().Position(), feet->transform().Position()), 0.0f, 1e-5f);

    // Acid is the current hazard by now, so leaving the lava stops nothing: 65 less 25 gives 40.
    // The smoke from the lava entry also stays, although acid has no effect of its own.
    StandAt(2.0f, 0.0f);  // out of the lava, still in the acid
    Settle();
    StepSeconds(1.0f);
    EXPECT_EQ(health->currentHealth, 40.0f);
    EXPECT_EQ(Effect(), effect);

    StandAt(10.0f, 0.0f);  // out of the acid too
    Settle();
    EXPECT_EQ(Effect(), nullptr);
    StepSeconds(2.0f);
    EXPECT_EQ(health->currentHealth, 40.0f);
}

TEST_F(FootManagerTest, WrongZoneCostsEverythingOnceAndSparesTheInvulnerable) {
    const struct {
        const char* name;
        bool invulnerable;
        float healthAfter;
    } cases[] = {{"vulnerable", false, 0.0f}, {"aura", true, 100.0f}};
    for (const auto& c : cases) {
        VRPlayerHealth* health = Health();
        GameObject* wrong = FloorZone("Wrong", 0.0f);
        Step();
        // Half a second covers the moment of entry. The 2 s spent inside afterwards outlast it,
        // showing that the zone acts on entry only.
        if (c.invulnerable) health->StartSpecialInvulnerability(0.5f);
        StandAt(0.0f, 0.0f);
        Settle();
        EXPECT_EQ(health->currentHealth, c.healthAfter) << c.name;
        StepSeconds(2.0f);  // staying inside does not repeat it
        EXPECT_EQ(health->currentHealth, c.healthAfter) << c.name;
        // Stepping off and settling before the next case lets its entry count as a new one.
        StandAt(-10.0f, 0.0f);
        Destroy(wrong);
        Destroy(&health->gameObject());
        Settle();
    }
}

TEST_F(FootManagerTest, UnknownZonesAndOtherObjectsAreIgnored) {
    VRPlayerHealth* health = Health();
    FloorZone("Puddle", 0.0f);
    FloorZone("Untagged", 2.0f);
    Step();
    for (float x : {0.0f, 2.0f}) {
        StandAt(x, 0.0f);
        Settle();
        StepSeconds(1.0f);
    }
    EXPECT_EQ(health->currentHealth, 100.0f);
    EXPECT_EQ(Effect(), nullptr);
}

// No player health is created here, and 1.5 s includes a damage step that has nobody to hurt.
TEST_F(FootManagerTest, WithoutHealthTheEffectStillComesAndGoes) {
    FloorZone("Lava", 0.0f);
    Step();
    StandAt(0.0f, 0.0f);
    Settle();
    EXPECT_NE(Effect(), nullptr);
    StepSeconds(1.5f);
    StandAt(-10.0f, 0.0f);
    Settle();
    EXPECT_EQ(Effect(), nullptr);
}

}  // namespace
}  // namespace tarn::test
