/*
 * Tests two components that react to the player: a trigger zone that switches things on when a
 * player walks in, and a timer that judges how long a hand's input is held. The zone tests move
 * kinematic bodies in and out of a trigger box and count log lines. The timer tests set simulated
 * keys or controller values, step frames, release, and read the verdict from the log and from the
 * prefab it creates. In both, input and poses take effect only once frames are stepped after them.
 */
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/xr/SimulatedXR.h"
#include "game/enemies/VRBossSpawner.h"
#include "game/enemies/VRRandomObjectSpawner.h"
#include "game/flow/VRActionTimer.h"
#include "game/flow/VRTriggerZone.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class TriggerZoneTest : public WorldTest {
protected:
    // The box is 2 m wide around z = 5, so it reaches from z = 4 to 6. A walker of radius 0.3
    // waiting at z = 0 is well outside.
    VRTriggerZone* Zone(bool once) {
        GameObject* g = Make("Gate");
        g->transform().SetPosition(Vector3(0.0f, 1.0f, 5.0f));
        auto* box = g->AddComponent<BoxCollider>();
        box->size = Vector3(2.0f);
        box->isTrigger = true;
        auto* zone = g->AddComponent<VRTriggerZone>();
        zone->triggerOnce = once;
        return zone;
    }
    // A kinematic body that walks into the zone and back out.
    GameObject* Walker(const std::string& tag) {
        GameObject* g = Make(tag + " walker");
        g->tag = tag;
        g->transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        g->AddComponent<SphereCollider>()->radius = 0.3f;
        g->AddComponent<Rigidbody>()->isKinematic = true;
        return g;
    }
    // Jumps into the zone and back, with 0.1 s at each place so that physics sees both the enter
    // and the exit. Without the way back, a later walk by the same body would cause no new enter.
    void WalkThrough(GameObject& walker) {
        walker.transform().SetPosition(Vector3(0.0f, 1.0f, 5.0f));
        StepSeconds(0.1f);
        walker.transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        StepSeconds(0.1f);
    }
    int Lines() {
        return static_cast<int>(
            log.Matching("<color=green>[TRIGGER]</color> Player entered zone: Gate").size());
    }
};

TEST_F(TriggerZoneTest, OnlyPlayersActivateAndOnceMeansTheFirst) {
    const struct {
        bool once;
        int activations;  // over three walks: a player, another player, the first again
    } cases[] = {{true, 1}, {false, 3}};
    for (const auto& c : cases) {
        VRTriggerZone* zone = Zone(c.once);
        GameObject* stranger = Walker("Enemy");
        GameObject* first = Walker("Player");
        GameObject* second = Walker("Player");
        Step();
        log.Clear();
        WalkThrough(*stranger);
        EXPECT_EQ(Lines(), 0);
        // The first player walks twice, which shows that a repeating zone counts walks and not
        // different players: 3 lines for three walks, against 1 when it triggers once.
        for (GameObject* w : {first, second, first}) WalkThrough(*w);
        EXPECT_EQ(Lines(), c.activations) << c.once;
        // Everything goes before the next case, or the old gate would log under the same name and
        // spoil the count.
        for (GameObject* g : {&zone->gameObject(), stranger, first, second}) DestroyImmediate(g);
    }
}

TEST_F(TriggerZoneTest, ActivationSwitchesObjectsThenBossesThenRandomSpawnersSkippingEmptyEntries) {
    VRTriggerZone* zone = Zone(true);
    GameObject* door = Make("Door");
    door->SetActive(false);
    GameObject* boss = Resources::CreateTemplate("Boss");
    GameObject* item = Resources::CreateTemplate("Item");
    auto* bosses = Make("Bosses")->AddComponent<VRBossSpawner>();
    bosses->bossPrefabs = {boss};
    bosses->spawnPivots = {&bosses->transform()};
    auto* items = Make("Items")->AddComponent<VRRandomObjectSpawner>();
    // With spawning at start off, an item can come only from the zone's activation.
    items->spawnOnStart = false;
    items->itemsToSpawn = {{"item", item, 1}};
    // The empty reference stands first here and in the boss list, but last in the random spawner
    // list, so skipping one must not end the walk through the list.
    zone->objectsToActivate = {Ref<GameObject>(), door};
    zone->bossSpawners = {Ref<VRBossSpawner>(), bosses};
    zone->randomObjectSpawners = {items, Ref<VRRandomObjectSpawner>()};
    GameObject* player = Walker("Player");
    Step();
    player->transform().SetPosition(Vector3(0.0f, 1.0f, 5.0f));
    StepSeconds(0.1f);
    EXPECT_EQ(Lines(), 1);
    EXPECT_TRUE(door->ActiveSelf());
    GameObject* madeBoss = GameObject::Find("Boss (Clone)");
    GameObject* madeItem = GameObject::Find("Item (Clone)");
    ASSERT_NE(madeBoss, nullptr);
    ASSERT_NE(madeItem, nullptr);
    // Instance ids serve as the order of creation: the boss must have the lower one.
    EXPECT_LT(madeBoss->InstanceId(), madeItem->InstanceId()) << "bosses before random spawners";
}

class ActionTimerTest : public WorldTest {
protected:
    void SetUp() override {
        MakeRig();
        timerObject = Make("Timer");
        timerObject->transform().SetPosition(Vector3(1.0f, 2.0f, 3.0f));
        timer = timerObject->AddComponent<VRActionTimer>();
        timer->requiredHoldTime = 1.0f;
        timer->successPrefab = Resources::CreateTemplate("Success");
        timer->failPrefab = Resources::CreateTemplate("Fail");
    }
    // Maps a case's input name to keys or to a trigger and grip pair. The two "0.1" inputs hold
    // one control fully and the other at 0.1, which is not enough to charge; 0.11 on both is. So
    // each control has to be above 0.1 by itself.
    void Hold(const std::string& input, bool down) {
        const float v = down ? 1.0f : 0.0f;
        if (input == "T") SimulatedInput::SetKey(KeyCode::T, down);
        if (input == "Y") SimulatedInput::SetKey(KeyCode::Y, down);
        if (input == "left") SetPair(rig.left, v, v);
        if (input == "right") SetPair(rig.right, v, v);
        if (input == "left trigger 0.1") SetPair(rig.left, down ? 0.1f : 0.0f, v);
        if (input == "left grip 0.1") SetPair(rig.left, v, down ? 0.1f : 0.0f);
        if (input == "left just above") SetPair(rig.left, down ? 0.11f : 0.0f, down ? 0.11f : 0.0f);
    }
    static void SetPair(InputDevice device, float trigger, float grip) {
        SimulatedXR::SetFeature(device, CommonUsages::trigger, trigger);
        SimulatedXR::SetFeature(device, CommonUsages::grip, grip);
    }

    GameObject* timerObject = nullptr;
    VRActionTimer* timer = nullptr;
};

// The verdict compares the exact time, while the text rounds it. 63 frames are 0.984 s, which
// fails although it reads "1.0s"; 64 frames are exactly 1 s and succeed. 70 frames are 1.094 s and
// read "1.1s".
TEST_F(ActionTimerTest, HoldsAreJudgedOnRelease) {
    const struct {
        ChargeHand hand;
        const char* input;
        int frames;
        const char* result;  // null: never charged
    } cases[] = {
        {ChargeHand::Left, "T", 64, "Left SUCCESS: Held for 1.0s"},
        {ChargeHand::Left, "T", 63, "Left FAILED: Released at 1.0s"},
        {ChargeHand::Left, "left", 32, "Left FAILED: Released at 0.5s"},
        {ChargeHand::Left, "left just above", 32, "Left FAILED: Released at 0.5s"},
        {ChargeHand::Left, "left trigger 0.1", 32, nullptr},
        {ChargeHand::Left, "left grip 0.1", 32, nullptr},
        {ChargeHand::Left, "Y", 32, nullptr},
        {ChargeHand::Left, "right", 32, nullptr},
        {ChargeHand::Right, "Y", 192, "Right SUCCESS: Held for 3.0s"},
        {ChargeHand::Right, "right", 70, "Right SUCCESS: Held for 1.1s"},
        {ChargeHand::Right, "T", 32, nullptr},
        {ChargeHand::Right, "left", 32, nullptr},
    };
    // Frames of 1/64 s add up exactly, so 64 of them are exactly the required second.
    constexpr float kExactFrame = 1.0f / 64.0f;
    for (const auto& c : cases) {
        timer->handSelection = c.hand;
        log.Clear();
        Hold(c.input, true);
        world->StepFrames(c.frames, kExactFrame);
        Hold(c.input, false);
        // The timer needs one more frame to see the release and judge the hold.
        world->StepFrames(1, kExactFrame);
        const std::string hand = c.hand == ChargeHand::Left ? "Left" : "Right";
        EXPECT_EQ(log.Count(hand + " Hand: Started Charging..."), c.result ? 1 : 0) << c.input;
        const std::vector<std::string> judged = log.Matching(hand + " ");
        if (c.result) {
            EXPECT_TRUE(log.Contains(c.result)) << c.input;
            const bool success = std::string(c.result).find("SUCCESS") != std::string::npos;
            GameObject* made = GameObject::Find(success ? "Success (Clone)" : "Fail (Clone)");
            ASSERT_NE(made, nullptr) << c.input;
            EXPECT_EQ(made->transform().Position(), Vector3(1.0f, 2.0f, 3.0f));
            // Removed so that the next case's search by name cannot find this one.
            DestroyImmediate(made);
            const int progress = static_cast<int>(log.Matching(hand + " Charging: ").size());
            // Frame 64 reaches the required second and logs no progress, so holds of 64, 70 and
            // 192 frames all give 63 lines, and a hold of 32 gives 32.
            EXPECT_EQ(progress, std::min(c.frames, 63)) << "no progress line once the time is reached";
        } else {
            EXPECT_TRUE(judged.empty()) << c.input;
        }
    }
}

TEST_F(ActionTimerTest, PausedHoldRepeatsTheSameProgress) {
    // Far longer than the hold, so the release has to fail.
    timer->requiredHoldTime = 5.0f;
    SimulatedInput::SetKey(KeyCode::Y, true);
    Step(45);
    Time::SetTimeScale(0.0f);
    log.Clear();
    Step(10);
    // A paused frame adds no time but still logs, hence ten equal lines for ten frames.
    EXPECT_EQ(log.Count("Right Charging: 0.5s"), 10);
    Time::SetTimeScale(1.0f);
    SimulatedInput::SetKey(KeyCode::Y, false);
    Step();
    EXPECT_TRUE(log.Contains("Right FAILED: Released at 0.5s"));
}

}  // namespace
}  // namespace tarn::test
