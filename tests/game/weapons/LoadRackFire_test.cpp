#include "engine/physics/SphereCollider.h"
#include "game/grab/Grabbable.h"
#include "game/weapons/MagazineSlide.h"
#include "game/weapons/WeaponSlide.h"
#include "tests/game/weapons/GunTest.h"

namespace tarn::test {
namespace {

using Tarn::Grabbable;

// The whole road of a magazine pistol in two simulated hands: load, rack, fire dry, reload, release.
class LoadRackFireTest : public GunTest {
protected:
    void BuildGun() override { well = weapons::AddMagazineWell(*gun); }
    void SetUp() override {
        GunTest::SetUp();
        slide = gun->GetComponentInChildren<Tarn::WeaponSlide>();
        GameObject* hand = Make("LeftHand");
        hand->transform().SetPosition({0.5f, 0, 0});
        hand->AddComponent<Rigidbody>()->isKinematic = true;
        auto* sphere = hand->AddComponent<SphereCollider>();
        sphere->radius = 0.02f;
        sphere->isTrigger = true;
        left = hand->AddComponent<Tarn::Grabber>();
        left->HandSide = Tarn::ControllerHand::Left;
        gun->onShootEvent.AddListener([this] { ++shots; });
    }
    void Grip(bool closed) {
        SimulatedXR::SetFeature(rig.left, CommonUsages::grip, closed ? 1.0f : 0.0f);
        Step();
    }
    // The left hand takes a new full "Clip" and carries it up into the well from below.
    Grabbable* LoadClip() {
        world->BeginBuild(world->ActiveScene());
        GameObject* clipObject = Make("Clip");
        clipObject->transform().SetPosition(left->transform().Position());
        weapons::MakeClip(*clipObject, 10);
        world->EndBuild();
        auto* clip = clipObject->GetComponent<Grabbable>();
        Grip(true);
        left->GrabGrabbable(clip);
        const Vector3 below = well->transform().Position() - Vector3(0, 0.3f, 0);
        for (float t = 0; t <= 1.0f; t += 0.1f) {
            left->transform().SetPosition(below + Vector3(0, 0.26f * t, 0));
            Step(2);
        }
        return clip;
    }
    // The left hand closes on the slide, pulls it fully back and lets go.
    void Rack() {
        Grip(false);
        const Vector3 at = slide->transform().Position();
        left->transform().SetPosition(at);
        Step(3);  // out of the well's grab area, or the grip would pull the magazine out
        Grip(true);
        left->GrabGrabbable(slide->GetComponent<Grabbable>());
        left->transform().SetPosition(at - gun->transform().Forward() * 0.05f);
        Step(12);
        Grip(false);
        left->transform().SetPosition({0.5f, 0, 0});
        Step(20);
    }
    void Fire(int pulls) {
        for (int i = 0; i < pulls; ++i) Pull({0.0f, 1.0f});
        Pull({0.0f});
    }
    void Press(const InputFeatureUsage<bool>& button) {
        SimulatedXR::SetFeature(rig.right, button, true);
        Step();
        SimulatedXR::SetFeature(rig.right, button, false);
        Step();
    }

    Tarn::MagazineSlide* well = nullptr;
    Tarn::WeaponSlide* slide = nullptr;
    Tarn::Grabber* left = nullptr;
    int shots = 0;
};

TEST_F(LoadRackFireTest, LoadRackFireDryReloadReleaseFire) {
    Grabbable* first = LoadClip();
    EXPECT_EQ(well->HeldMagazine.Get(), first);
    EXPECT_FALSE(left->HoldingItem());
    StepSeconds(1.0f);  // locks a second after the pick-up
    EXPECT_FALSE(first->GetComponent<Rigidbody>());
    Fire(1);
    EXPECT_EQ(shots, 0);  // nothing chambered yet

    Rack();
    EXPECT_TRUE(gun->BulletInChamber);
    EXPECT_EQ(gun->GetBulletCount(), 10);
    EXPECT_FLOAT_EQ(slide->transform().LocalPosition().z, slide->MaxLocalZ);

    Fire(12);
    EXPECT_EQ(shots, 10);
    EXPECT_TRUE(slide->LockedBack);
    EXPECT_EQ(gun->GetBulletCount(), 0);

    Trigger(0.0f);
    Press(CommonUsages::secondaryButton);  // B ejects
    EXPECT_FALSE(well->HeldMagazine);
    EXPECT_FALSE(first->transform().Parent());
    StepSeconds(0.3f);

    left->transform().SetPosition({0.5f, 0, 0});
    Grip(false);
    Grabbable* second = LoadClip();
    StepSeconds(1.0f);
    EXPECT_EQ(well->HeldMagazine.Get(), second);
    EXPECT_EQ(gun->GetBulletCount(), 10);
    EXPECT_TRUE(slide->LockedBack);

    Press(CommonUsages::primaryButton);  // A releases the slide, which chambers
    EXPECT_FALSE(slide->LockedBack);
    StepSeconds(0.3f);
    Fire(1);
    EXPECT_EQ(shots, 11);
    EXPECT_EQ(gun->GetBulletCount(), 9);
}

}  // namespace
}  // namespace tarn::test
