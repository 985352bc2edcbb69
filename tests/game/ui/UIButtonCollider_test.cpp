/*
 * Pushes kinematic fingertip spheres into a box trigger and checks when the key clicks its button,
 * how many fingers it counts and how its visual sinks. SetUp hangs the collider object under the
 * button's visual, so whatever moves the visual carries the collider with it. A test puts a finger
 * in with PressWith, lets time run with Frames or Seconds and takes the finger out with Release.
 * The button's listener stores the game time of each click, which the tests compare with frame
 * times and delays.
 */
#include "game/ui/UIButtonCollider.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "game/ui/UITrigger.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::UIButtonCollider;

constexpr float kHeadsetFrame = 1.0f / 72.0f;
// The key's box is centred at z = 0.005 + 0.002 = 0.007 and is 0.02 deep, so it spans -0.003 to
// 0.017: kOnKey lies inside it and kAway almost a metre outside.
const Vector3 kAway(0, 0, -1), kOnKey(0, 0, 0);

// A key 4 x 4 cm under its button's visual at the origin, and fingertips that move into it, all through
// the real physics triggers at a headset's 72 frames per second.
class UIButtonColliderTest : public WorldTest {
protected:
    void SetUp() override {
        visual = Make("Key");
        button = visual->AddComponent<Button>();
        button->onClick.AddListener([this] { clicks.push_back(Time::GameTime()); });
        GameObject* keyObject = Make("Key Collider", &visual->transform());
        keyObject->transform().SetLocalPosition(Vector3(0, 0, 0.005f));
        box = keyObject->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(0.04f, 0.04f, 0.02f);
        box->center = Vector3(0, 0, 0.002f);
        key = keyObject->AddComponent<UIButtonCollider>();
    }
    // A kinematic fingertip sphere; without the marker it is a palm or a held object.
    GameObject* Finger(const std::string& name, bool marked = true) {
        GameObject* f = Make(name);
        f->transform().SetPosition(kAway);
        auto* sphere = f->AddComponent<SphereCollider>();
        sphere->radius = 0.01f;
        sphere->isTrigger = true;
        f->AddComponent<Rigidbody>()->isKinematic = true;
        if (marked) f->AddComponent<Tarn::UITrigger>();
        return f;
    }
    void Frames(int n) { world->StepFrames(n, kHeadsetFrame); }
    // Rounds up to whole frames, so a wait is not cut short: 0.45 s is 32.4 frames and runs 33.
    void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kHeadsetFrame))); }
    // Steps until the key counts a finger inside; returns the game time of that frame.
    float PressWith(GameObject& finger) {
        finger.transform().SetPosition(kOnKey);
        const int before = key->FingersInside();
        // Contacts are only found while the world steps, so the count is polled for up to ten
        // frames. Comparing with the count before the move lets a second finger be pressed while
        // the first still rests on the key.
        for (int i = 0; i < 10 && key->FingersInside() == before; ++i) Frames(1);
        EXPECT_EQ(key->FingersInside(), before + 1);
        return Time::GameTime();
    }
    void Release(GameObject& finger) {
        finger.transform().SetPosition(kAway);
        // Leaving also needs frames to be noticed; a check right after the move would still see
        // the old count.
        Frames(3);
    }

    GameObject* visual = nullptr;
    Button* button = nullptr;
    BoxCollider* box = nullptr;
    UIButtonCollider* key = nullptr;
    std::vector<float> clicks;
};

TEST_F(UIButtonColliderTest, ARestingFingerClicksAtOnceThenAfterHalfASecondThenEveryTenth) {
    GameObject* finger = Finger("Fingertip");
    Frames(2);
    const float pressed = PressWith(*finger);
    Seconds(1.0f);
    // In whole frames the first repeat comes about 36 frames after the press and later ones 8
    // apart (0.1 s is 7.2 frames): 0, 36, 44, 52, 60 and 68 make six clicks within 72 frames.
    ASSERT_GE(clicks.size(), 6u);
    EXPECT_EQ(clicks[0], pressed);
    // Each repeat fires on the first frame at or after its delay from the previous click.
    for (size_t i = 1; i < clicks.size(); ++i) {
        const float delay = i == 1 ? 0.5f : 0.1f;
        const float gap = clicks[i] - clicks[i - 1];
        EXPECT_GE(gap, delay) << i;
        EXPECT_LT(gap, delay + kHeadsetFrame) << i;
    }
    // The first click counts as well as the repeats, and the count starts over once the key is
    // empty.
    EXPECT_EQ(key->HoldClickCount(), static_cast<int>(clicks.size()));

    Release(*finger);
    EXPECT_EQ(key->FingersInside(), 0);
    EXPECT_EQ(key->HoldClickCount(), 0);
}

TEST_F(UIButtonColliderTest, WithoutHoldingDownAPressClicksOnceUntilTheFingerLeaves) {
    key->CanBeHeldDown = false;
    GameObject* finger = Finger("Fingertip");
    PressWith(*finger);
    // Three times the half-second delay, so a repeat would have shown up by now.
    Seconds(1.5f);
    EXPECT_EQ(clicks.size(), 1u);
    Release(*finger);
    PressWith(*finger);
    Seconds(0.5f);
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(UIButtonColliderTest, TwoFingersInsideOneLeavingKeepsItPressedAndRepeating) {
    GameObject* first = Finger("Index");
    GameObject* second = Finger("Middle");
    PressWith(*first);
    PressWith(*second);
    // A second finger joins the press already under way and does not click by itself.
    EXPECT_EQ(clicks.size(), 1u);
    Release(*second);
    EXPECT_EQ(key->FingersInside(), 1);
    Seconds(0.7f);
    // At least 55 frames have passed since the first click, enough for the repeats at about 36 and
    // 44 frames.
    EXPECT_GE(clicks.size(), 3u);
}

TEST_F(UIButtonColliderTest, ACollidersWithoutTheMarkerNeitherPressesNorReleases) {
    GameObject* palm = Finger("Palm", /*marked=*/false);
    palm->transform().SetPosition(kOnKey);
    Seconds(0.3f);
    EXPECT_EQ(key->FingersInside(), 0);
    EXPECT_TRUE(clicks.empty());

    GameObject* finger = Finger("Fingertip");
    PressWith(*finger);
    // The unmarked sphere leaves while the finger stays. If its exit were counted, the count would
    // drop to 0 and the repeat expected within 0.6 s would not come.
    palm->transform().SetPosition(kAway);
    Seconds(0.6f);
    EXPECT_EQ(key->FingersInside(), 1);
    EXPECT_GE(clicks.size(), 2u);
}

TEST_F(UIButtonColliderTest, ANonInteractableButtonStillClicks) {
    button->interactable = false;
    PressWith(*Finger("Fingertip"));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UIButtonColliderTest, TheVisualSinksAboutAFifthOfTheWayEachFrameAndTheVolumeStaysPut) {
    GameObject* finger = Finger("Fingertip");
    PressWith(*finger);
    float z = visual->transform().LocalPosition().z;
    EXPECT_GT(z, 0.0f);
    Frames(1);
    const float next = visual->transform().LocalPosition().z;
    // Each frame covers 15/72, about 0.208, of the way still left to 0.01: from z = 0.002 the next
    // frame reaches about 0.0037. The steps shrink, so the visual nears its end without
    // overshooting.
    EXPECT_NEAR((next - z) / (0.01f - z), 15.0f / 72.0f, 1e-4f);
    Seconds(0.45f);
    EXPECT_NEAR(visual->transform().LocalPosition().z, 0.01f, 1e-4f);
    // The collider moved back as far as the visual moved in.
    EXPECT_NEAR(box->center.z + visual->transform().LocalPosition().z, 0.002f, 1e-6f);

    Release(*finger);
    Seconds(0.5f);
    EXPECT_NEAR(visual->transform().LocalPosition().z, 0.0f, 1e-4f);
    EXPECT_NEAR(box->center.z, 0.002f, 1e-5f);
}

TEST_F(UIButtonColliderTest, StoppedGameTimeFreezesTheKeyAfterItsFirstClick) {
    GameObject* finger = Finger("Fingertip");
    PressWith(*finger);
    const float z = visual->transform().LocalPosition().z;
    Time::SetTimeScale(0.0f);
    // Frames still run here, but game time stands still, so neither the repeat delay nor the
    // sinking gets any further.
    Seconds(1.0f);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_EQ(visual->transform().LocalPosition().z, z);
    // The scale is set on Time and not on this fixture, so it is put back before the test ends.
    Time::SetTimeScale(1.0f);
}

TEST_F(UIButtonColliderTest, AKeyWithoutAVisualAboveItClicksWithoutMoving) {
    Transform& keyObject = key->transform();
    keyObject.SetParent(nullptr);
    // Puts the detached key back where it was under the visual, so that a finger at kOnKey still
    // meets its box.
    key->transform().SetPosition(Vector3(0, 0, 0.005f));
    Frames(1);
    PressWith(*Finger("Fingertip"));
    Seconds(0.2f);
    // The button was found when the key was created, under its visual.
    EXPECT_EQ(clicks.size(), 1u);
    // Compared exactly: with no visual to move, the box centre is not shifted at all.
    EXPECT_EQ(box->center.z, 0.002f);
}

}  // namespace
}  // namespace tarn::test
