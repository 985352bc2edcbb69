/*
 * Follows an object from damage through death to respawn, and checks its health, its events and
 * the side effects on other objects. MakeTarget configures the component, attaches listeners that
 * record into the fixture, and steps one frame; a test then calls DealDamage or DestroyThis, lets
 * time pass where a respawn is due, and reads the records. DealDamage leads to death only when
 * health runs out, while DestroyThis starts it directly. Tests that loop over cases share one
 * fixture, so they reset the records they compare and clear away the target between cases.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/damage/Damageable.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/weapons/BulletHole.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::Damageable;

// `target` is a plain pointer and keeps its old address once the object is destroyed, so a test
// that lets the target be destroyed must ask Alive() before using it or the Damageable on it.
class DamageableTest : public WorldTest {
protected:
    // `setup` runs inside the build, so its settings are in place before the component's creation
    // step. The listeners are attached before the first frame, so no event raised by stepping is
    // missed.
    Damageable* MakeTarget(const std::function<void(Damageable&)>& setup = {}, bool withBody = false) {
        target = Make("Target");
        world->BeginBuild(world->ActiveScene());
        if (withBody) target->AddComponent<Rigidbody>();
        auto* d = target->AddComponent<Damageable>();
        if (setup) setup(*d);
        world->EndBuild();
        d->onDamaged.AddListener([this](float amount) { damaged.push_back(amount); });
        d->onDestroyed.AddListener([this] { ++deaths; });
        d->onRespawn.AddListener([this] { ++respawns; });
        Step();  // started
        return d;
    }
    bool Alive() const { return GameObject::Find("Target") != nullptr; }

    GameObject* target = nullptr;
    std::vector<float> damaged;
    int deaths = 0, respawns = 0;
};

TEST_F(DamageableTest, HealthEventsAndDeathFollowEachHit) {
    const struct {
        const char* name;
        std::vector<float> hits;
        std::function<void(Damageable&)> extra;  // run before the hits
        float health;                            // after the hits
        int deaths;
        std::vector<float> events;
    } cases[] = {
        {"two hits of 40", {40, 40}, {}, 20, 0, {40, 40}},
        {"a third hit kills; health reads 0", {40, 40, 40}, {}, 0, 1, {40, 40, 40}},
        {"damage equal to the health kills", {100}, {}, 0, 1, {100}},
        {"negative damage heals past the start", {-30}, {}, 130, 0, {-30}},
        {"a dead object ignores damage", {100, 10, 10}, {}, 0, 1, {100}},
        {"a healing handler prevents the death",
         {150},
         [](Damageable& d) { d.onDamaged.AddListener([&d](float) { d.Health = 5; }); },
         5,
         0,
         {150}},
        {"the short form matches the full one", {60, 60}, {}, 0, 1, {60, 60}},
    };
    // Health starts at 100, so two hits of 40 leave 20 and a third would give -20, reported as 0.
    // The event carries the full amount even when it exceeds the health left. In the healing case
    // 150 takes health below zero, but the handler sets it to 5 and no death follows, so the death
    // check must come after onDamaged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        damaged.clear();
        deaths = 0;
        // Without this the fatal cases would destroy the object, and `d` could not be read
        // afterwards.
        Damageable* d = MakeTarget([](Damageable& d) { d.DestroyOnDeath = false; });
        if (c.extra) c.extra(*d);
        for (size_t i = 0; i < c.hits.size(); ++i) {
            // Even hits use the full form and odd hits the short one. In the 60, 60 case the full
            // form leaves 40 and the short form has to finish the kill.
            if (i % 2)
                d->DealDamage(c.hits[i]);
            else
                d->DealDamage(c.hits[i], Vector3(1, 2, 3), Vector3(0, 1, 0), true, target, nullptr);
        }
        EXPECT_FLOAT_EQ(d->Health, c.health);
        EXPECT_EQ(deaths, c.deaths);
        EXPECT_EQ(damaged, c.events);
        DestroyImmediate(target);
    }
}

TEST_F(DamageableTest, DestroyAndRespawnSettingsDecideWhatFollowsDeath) {
    const struct {
        bool destroyOnDeath, respawn;
        bool aliveAfterDeath, respawned;
    } cases[] = {
        {true, true, false, false},
        {true, false, false, false},
        {false, true, true, true},
        {false, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "destroy " << c.destroyOnDeath << " respawn " << c.respawn);
        respawns = 0;
        Damageable* d = MakeTarget([&](Damageable& d) {
            d.DestroyOnDeath = c.destroyOnDeath;
            d.Respawn = c.respawn;
            d.RespawnTime = 1;
        });
        // Destruction wins over respawn: with both set, the object is gone after one step and no
        // respawn event comes.
        d->DealDamage(100);
        Step();
        EXPECT_EQ(Alive(), c.aliveAfterDeath);
        StepSeconds(1.1f);
        EXPECT_EQ(respawns, c.respawned ? 1 : 0);
        // `d` is only valid while the object exists. A respawn restores health to 100, so the next
        // hit of 10 leaves 90.
        if (Alive()) {
            EXPECT_FLOAT_EQ(d->Health, c.respawned ? 100 : 0);
            d->DealDamage(10);
            EXPECT_FLOAT_EQ(d->Health, c.respawned ? 90 : 0);  // dead for good ignores damage
            DestroyImmediate(target);
        }
    }
}

TEST_F(DamageableTest, DeathSwitchesListsAndRespawnSwitchesThemBack) {
    GameObject* both = Make("Both");
    GameObject* shown = Make("Shown");
    shown->SetActive(false);
    GameObject* wall = Make("Wall");
    auto* wallCollider = wall->AddComponent<BoxCollider>();
    // The Ref reads as empty once its object is destroyed, which a plain pointer could not show.
    Ref<GameObject> goneRef = Make("Gone");
    GameObject* gone = goneRef.Get();
    DestroyImmediate(gone);  // a destroyed entry is skipped like an empty one
    Damageable* d = MakeTarget(
        [&](Damageable& d) {
            d.DestroyOnDeath = false;
            d.Respawn = true;
            d.RespawnTime = 2;
            d.ActivateGameObjectsOnDeath = {both, shown, nullptr, goneRef};
            d.DeactivateGameObjectsOnDeath = {both};
            d.DeactivateCollidersOnDeath = {wallCollider, nullptr};
        },
        /*withBody=*/true);

    // `both` is in the two lists, so the order of the steps shows in its final state. On respawn
    // the activated list is switched off first and the deactivated list switched on after it; the
    // other order would leave `both` inactive.
    d->DestroyThis();
    EXPECT_FALSE(both->ActiveSelf());  // deactivation comes after activation
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_FALSE(wallCollider->Enabled());
    EXPECT_TRUE(target->GetComponent<Rigidbody>()->isKinematic);
    StepSeconds(2.1f);
    EXPECT_TRUE(both->ActiveSelf());
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_TRUE(wallCollider->Enabled());
    EXPECT_FALSE(target->GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(DamageableTest, EachDeathCallRunsEveryStepAgain) {
    GameObject* spark = Resources::CreateTemplate("Spark");
    Damageable* d = MakeTarget([&](Damageable& d) {
        d.DestroyOnDeath = false;
        d.Respawn = true;
        d.RespawnTime = 1;
        d.SpawnOnDeath = spark;
    });
    target->transform().SetPosition({1, 2, 3});
    // DestroyThis does not check whether the object is already dead, unlike DealDamage. Each call
    // raises the event, spawns a clone and schedules a respawn of its own, hence two of each.
    d->DestroyThis();
    d->DestroyThis();
    EXPECT_EQ(deaths, 2);
    int sparks = 0;
    world->VisitObjectsInCreationOrder([&](const GameObject& g) {
        // Clones carry the suffix, so the template named "Spark" is not counted. Returning false
        // keeps the visit going; otherwise a second clone could not be found.
        if (g.name == "Spark (Clone)") {
            ++sparks;
            EXPECT_EQ(g.transform().Position(), Vector3(1, 2, 3));
            EXPECT_EQ(g.transform().Parent(), nullptr);
        }
        return false;
    });
    EXPECT_EQ(sparks, 2);
    StepSeconds(1.1f);
    EXPECT_EQ(respawns, 2);
}

TEST_F(DamageableTest, SelfDestructFiresAfterEveryEnabling) {
    Damageable* d = MakeTarget([](Damageable& d) {
        d.SelfDestruct = true;
        d.DestroyOnDeath = false;
        d.Respawn = true;
        d.RespawnTime = 0.5f;
    });
    EXPECT_FLOAT_EQ(d->Health, 100);
    StepSeconds(0.1f);
    EXPECT_EQ(deaths, 1);
    // Death came within the first 0.1 s, so the respawn 0.5 s later falls inside this wait.
    StepSeconds(0.6f);
    EXPECT_EQ(respawns, 1);
    EXPECT_EQ(deaths, 1);  // no new enabling, no new death
    d->SetEnabled(false);
    d->SetEnabled(true);
    StepSeconds(0.15f);
    EXPECT_EQ(deaths, 2);
    // A disabled component still takes damage and dies.
    StepSeconds(0.6f);
    d->SetEnabled(false);
    d->DealDamage(100);
    EXPECT_EQ(deaths, 3);
}

TEST_F(DamageableTest, AHeldObjectThatDiesLeavesTheHandWithoutItsVelocity) {
    GameObject* shelf = Make("Shelf");
    GameObject* hand = Make("Hand");
    hand->AddComponent<Rigidbody>()->isKinematic = true;
    auto* grabber = hand->AddComponent<Tarn::Grabber>();
    world->BeginBuild(world->ActiveScene());
    target = Make("Target", &shelf->transform());
    // With gravity on, the step before the grab would give the body a falling speed and spoil the
    // velocity check at the end.
    target->AddComponent<Rigidbody>()->useGravity = false;
    auto* held = target->AddComponent<Tarn::Grabbable>();
    held->GrabPhysics = Tarn::GrabPhysicsMode::None;
    held->Grabtype = Tarn::HoldType::Toggle;
    auto* d = target->AddComponent<Damageable>();
    d->DestroyOnDeath = false;
    world->EndBuild();
    Step();
    grabber->GrabGrabbable(held);
    // If the grab failed, the checks for a released object would pass without testing anything.
    ASSERT_TRUE(held->BeingHeld);
    target->transform().SetParent(&hand->transform());
    // No frame is stepped after this hit, so the release, the return to the shelf and the zero
    // velocity must all be done within the call.
    d->DealDamage(100);
    EXPECT_FALSE(held->BeingHeld);
    EXPECT_FALSE(grabber->HoldingItem());
    EXPECT_EQ(target->transform().Parent(), &shelf->transform());
    EXPECT_EQ(target->GetComponent<Rigidbody>()->velocity(), Vector3(0.0f));
}

TEST_F(DamageableTest, DeathRemovesBulletHolesAtAnyDepthAndTheFirstDecalChild) {
    Damageable* d = MakeTarget([](Damageable& d) { d.DestroyOnDeath = false; });
    GameObject* decal1 = Make("Decal", &target->transform());
    GameObject* decal2 = Make("Decal", &target->transform());
    GameObject* limb = Make("Limb", &target->transform());
    GameObject* deepDecal = Make("Decal", &limb->transform());
    GameObject* deepHole = Make("Hole", &limb->transform());
    deepHole->AddComponent<Tarn::BulletHole>();
    GameObject* hidden = Make("HiddenHole", &limb->transform());
    hidden->AddComponent<Tarn::BulletHole>();
    hidden->SetActive(false);
    // Refs can still be tested after their objects are destroyed. They are read after a step, so
    // removals put off until the end of the frame count too.
    const Ref<GameObject> refs[] = {deepHole, decal1, decal2, deepDecal, hidden};
    Step();
    d->DestroyThis();
    Step();
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_TRUE(refs[2]);  // only the first direct child named so
    EXPECT_TRUE(refs[3]);
    EXPECT_TRUE(refs[4]);  // inactive objects are not searched
}

}  // namespace
}  // namespace tarn::test
