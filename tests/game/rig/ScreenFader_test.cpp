/*
 * Builds a head camera with a recording fader and checks how opaque the view is through creation,
 * scene loads, fades and a stopped clock. A head comes either from a build in the current world or
 * from a registered scene that takes its fader settings from a shared variable. Opacity 1 is a
 * fully covered view, so a fade-in raises the opacity and a fade-out clears it. Fades advance with
 * frames, so tests step the world between a request and its later checks.
 */
#include <functional>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/rig/RecordingFader.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

using Tarn::ScreenFader;

// What the fader room's fader is set to when the room loads.
std::function<void(ScreenFader&)> roomSettings;

// A head camera with a fader, as a scene that a fade-out hands over to would hold.
GameObject* BuildHead(const std::function<void(ScreenFader&)>& settings) {
    GameObject* head = GameObject::Create("CenterEyeAnchor", &GameObject::Create("CameraRig")->transform());
    head->tag = "MainCamera";
    head->AddComponent<Camera>();
    auto* fader = head->AddComponent<RecordingFader>();
    // Runs while the scene is still being built, so the fader's creation steps already see the
    // changed fields.
    if (settings) settings(*fader);
    return head;
}

// The constant exists for its initializer, which registers the scene before any test runs. The
// lambda reads roomSettings only when the room loads, so a test can still set it right before
// LoadRoom.
const bool kFaderRoom =
    SceneManager::RegisterScene("RigFaderRoom", 910, [](Scene&) { BuildHead(roomSettings); });

class ScreenFaderTest : public WorldTest {
protected:
    // The settings live outside the fixture, so without this reset the next test to load the room
    // would inherit them.
    ~ScreenFaderTest() override { roomSettings = nullptr; }

    // A head with a fader made the way a scene makes one: fields first, then the creation steps.
    RecordingFader& Head(const std::function<void(ScreenFader&)>& settings = {}) {
        world->BeginBuild(world->ActiveScene());
        head = BuildHead(settings);
        world->EndBuild();
        return *head->GetComponent<RecordingFader>();
    }
    float Seen() const { return SeenOpacity(head->transform()); }

    // Loads the fader room at the end of this frame; the room's head becomes `head`.
    RecordingFader& LoadRoom() {
        SceneManager::LoadScene("RigFaderRoom");
        // The load takes effect at the end of this frame, so the main camera must be looked up
        // after the step and not before it.
        Step(1);
        head = &Camera::Main()->gameObject();
        return *head->GetComponent<RecordingFader>();
    }

    GameObject* head = nullptr;
};

TEST_F(ScreenFaderTest, TheViewIsCoveredFromTheMomentTheFaderIsCreated) {
    Head();
    GameObject* square = FadeSquare(head->transform());
    ASSERT_NE(square, nullptr);
    EXPECT_TRUE(square->ActiveSelf());
    EXPECT_FLOAT_EQ(Seen(), 1.0f);
    EXPECT_EQ(square->GetComponent<Image>()->DrawnColor(), Color::Black());
    EXPECT_FALSE(square->GetComponent<Image>()->raycastTarget);
    EXPECT_FALSE(square->GetComponent<CanvasGroup>()->interactable);

    auto* canvas = square->GetComponent<Canvas>();
    EXPECT_EQ(canvas->renderMode, RenderMode::WorldSpace);
    EXPECT_EQ(canvas->sortingOrder, 100);
    // 3 cm ahead of the eye, a 0.4 m square facing it.
    EXPECT_EQ(square->transform().LocalPosition(), Vector3(0.0f, 0.0f, 0.03f));
    EXPECT_EQ(square->transform().LocalScale(), Vector3(2.0f, 2.0f, 0.0f));
    const auto corners = square->GetComponent<RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are opposite, so their distance is the diagonal: 0.4 m times the root of 2,
    // about 0.566 m.
    EXPECT_NEAR(Vec3::Distance(corners[0], corners[2]), 0.4f * Mathf::Sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(corners[0].z, 0.03f, 1e-6f);
    EXPECT_TRUE(square->GetComponent<RectTransform>()->ContainsWorldPoint(Vector3(0.1f, -0.1f, 0.03f)));

    // Nothing reveals it on its own.
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(Seen(), 1.0f);
}

TEST_F(ScreenFaderTest, WithoutAMainCameraNothingIsBuiltAndRequestsDoNothing) {
    world->BeginBuild(world->ActiveScene());
    // This object gets neither the tag nor a camera, so the fader finds no main camera to cover.
    GameObject* eye = Make("Eye");
    auto* fader = eye->AddComponent<RecordingFader>();
    world->EndBuild();
    fader->DoFadeOut();
    fader->SetFadeLevel(0.5f);
    StepSeconds(0.5f);
    EXPECT_EQ(eye->transform().ChildCount(), 0);
    EXPECT_TRUE(fader->applied.empty());
}

TEST_F(ScreenFaderTest, AfterASceneLoadTheViewStaysBlackForASecondAndClearsASixthLater) {
    Step(3);
    LoadRoom();
    const float loaded = Time::GameTime();
    float uncovered = -1.0f, cleared = -1.0f;
    // The frame limit ends the loop even if the view never clears; the times then keep their -1
    // and the checks below fail.
    for (int frame = 0; frame < 200 && cleared < 0.0f; ++frame) {
        const float since = Time::GameTime() - loaded;
        if (uncovered < 0.0f && Seen() < 1.0f) uncovered = since;
        if (uncovered >= 0.0f && !FadeSquare(head->transform())->ActiveSelf()) cleared = since;
        if (uncovered < 0.0f) {
            EXPECT_FLOAT_EQ(Seen(), 1.0f) << since;
        }
        Step(1);
    }
    EXPECT_NEAR(uncovered, 1.0f, kFrame * 1.01f);
    // Going from 1 to 0 at 6 per second takes a sixth of a second. Both times are sampled once a
    // frame, hence the tolerance of just over one frame.
    EXPECT_NEAR(cleared - uncovered, 1.0f / 6.0f, kFrame * 1.01f);
}

TEST_F(ScreenFaderTest, WithFadeOnSceneLoadedOffTheLoadedViewStaysCovered) {
    roomSettings = [](ScreenFader& f) { f.FadeOnSceneLoaded = false; };
    LoadRoom();
    StepSeconds(3.0f);
    EXPECT_FLOAT_EQ(Seen(), 1.0f);
}

TEST_F(ScreenFaderTest, EveryFadeStopsExactlyOnItsTargetAtItsSpeed) {
    struct Case {
        const char* name;
        float from, to;
        float inSpeed, outSpeed;
        int frames;      // steps after the request frame
        float expected;  // opacity then
        bool shown;
    };
    const float f = kFrame;
    const Case cases[] = {
        // A request takes one step at once, then one at the end of every frame.
        {"half way up at the fade-in speed", 0.0f, 0.5f, 6.0f, 1.0f, 1, 3 * f * 6.0f, true},
        {"stops at exactly 0.5 and stays drawn", 0.0f, 0.5f, 6.0f, 1.0f, 30, 0.5f, true},
        {"down at the fade-out speed", 1.0f, 0.0f, 1.0f, 3.0f, 2, 1.0f - 4 * f * 3.0f, true},
        {"ending on exactly 0 hides the square", 1.0f, 0.0f, 1.0f, 6.0f, 40, 0.0f, false},
        {"a tiny opacity is still drawn", 0.0f, 0.001f, 6.0f, 6.0f, 5, 0.001f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        RecordingFader& fader = Head([&](ScreenFader& s) {
            s.FadeInSpeed = c.inSpeed;
            s.FadeOutSpeed = c.outSpeed;
        });
        fader.SetFadeLevel(c.from);
        // A new head starts at opacity 1. The slowest start goes down to 0 at 1 per second, which
        // needs the whole second given here.
        StepSeconds(1.0f);
        ASSERT_FLOAT_EQ(Seen(), c.from);
        fader.SetFadeLevel(c.to);
        // With frames = 1 this runs two frames. Together with the step taken by the request that
        // makes three, the 3 * f * 6 of the first case.
        Step(1 + c.frames);
        EXPECT_NEAR(Seen(), c.expected, 1e-5f);
        EXPECT_EQ(FadeSquare(head->transform())->ActiveSelf(), c.shown);
    }
}

TEST_F(ScreenFaderTest, AFadeToThePresentLevelEndsAfterOneEndOfFrame) {
    RecordingFader& fader = Head();
    Step(1);
    fader.applied.clear();
    const int frame = Time::FrameCount();
    fader.DoFadeIn();
    Step(3);
    // One entry comes from the request itself and one from the end of the next frame. The two
    // further frames add none, so the fade has ended although the level never changed.
    ASSERT_EQ(fader.applied.size(), 2u);
    EXPECT_FLOAT_EQ(fader.applied[0].alpha, 1.0f);
    EXPECT_FLOAT_EQ(fader.applied[1].alpha, 1.0f);
    EXPECT_EQ(fader.applied[1].frame, frame + 1);
}

TEST_F(ScreenFaderTest, AFadeInDuringAFadeOutTurnsBackFromTheLevelReached) {
    RecordingFader& fader = Head();
    fader.DoFadeOut();
    Step(5);
    const float reached = Seen();
    ASSERT_GT(reached, 0.0f);
    ASSERT_LT(reached, 1.0f);
    // Set only now, while the fade-out is under way, so the rise below shows that the new fade
    // goes by the fade-in speed.
    fader.FadeInSpeed = 3.0f;
    fader.DoFadeIn();
    // The request itself takes the first step, with the last frame's time.
    EXPECT_NEAR(Seen(), reached + kFrame * 3.0f, 1e-6f);
    Step(4);
    EXPECT_NEAR(Seen(), reached + 5 * kFrame * 3.0f, 1e-5f);
}

TEST_F(ScreenFaderTest, AtTimeScaleZeroAFadeHoldsItsLevel) {
    RecordingFader& fader = Head();
    fader.DoFadeOut();
    Step(3);
    const float held = Seen();
    // Fade steps are measured in scaled time, so at scale 0 each step is zero long. The fade is
    // held, not ended, and goes on once the scale is back.
    Time::SetTimeScale(0.0f);
    Step(30);
    EXPECT_FLOAT_EQ(Seen(), held);
    Time::SetTimeScale(1.0f);
    Step(30);
    EXPECT_FLOAT_EQ(Seen(), 0.0f);
}

// The scene-load reveal runs beside the fades and cannot be cancelled.
TEST_F(ScreenFaderTest, AFadeInDuringTheRevealDelayIsStillRevealed) {
    RecordingFader& fader = LoadRoom();
    StepSeconds(0.5f);
    fader.DoFadeIn();
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Seen(), 1.0f);
    // The clock is now about 1.3 s after the load. The reveal starts at 1 s and needs a sixth of a
    // second, so it is over by about 1.17 s.
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Seen(), 0.0f);
    // The reveal shows up in the record as an ordinary fade-out request, made after the test's own
    // fade-in.
    EXPECT_EQ(fader.requests, (std::vector<std::string>{"fade in", "fade out"}));
}

TEST_F(ScreenFaderTest, ASecondFaderOnTheCameraRemovesOnlyItself) {
    RecordingFader& first = Head();
    Step(1);
    auto* second = head->AddComponent<ScreenFader>();
    (void)second;
    Step(1);
    ASSERT_NE(Camera::Main(), nullptr);
    EXPECT_EQ(&Camera::Main()->gameObject(), head);
    // The survivor is compared by address, so it has to be the first fader and not a replacement.
    // The single child below means that one square is left as well.
    EXPECT_EQ(head->GetComponents<ScreenFader>(), (std::vector<ScreenFader*>{&first}));
    EXPECT_EQ(head->transform().ChildCount(), 1);
    // The first one still works.
    first.DoFadeOut();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(Seen(), 0.0f);
}

}  // namespace
}  // namespace tarn::test
