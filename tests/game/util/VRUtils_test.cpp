/*
 * Checks the debug panel and the short-lived sound objects of VRUtils in a stepped world. Log,
 * Warn and Error write to the captured log and, when a panel is set, to Text children of that
 * panel, which Lines() reads back from oldest to newest. Folding of repeats rests on state kept
 * between calls, namely LastDebugMsg and the newest line, so what a test logged earlier affects
 * what it sees next. The sound tests play a one-second clip, step the world and watch when its
 * holder disappears. A separate fixture without a VRUtils in the scene covers what Instance()
 * creates.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Format.h"
#include "game/util/VRUtils.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
using Tarn::VRUtils;
namespace {

class VRUtilsTest : public WorldTest {
protected:
    // Panel and font are assigned between BeginBuild and EndBuild so that they are in place when
    // the component starts. A missing font is logged, and NoClipNoObject expects an empty log.
    void SetUp() override {
        world->BeginBuild(world->ActiveScene());
        panel = &Make("Panel")->transform();
        utils = Make("Utils")->AddComponent<VRUtils>();
        utils->DebugTextHolder = panel;
        utils->DebugFont = "DejaVuSans";
        world->EndBuild();
    }
    // Each child of the panel must carry a Text, because the component is used without a null
    // check.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (Transform* child : panel->Children())
            out.push_back(child->gameObject().GetComponent<Text>()->text);
        return out;
    }
    Text* Line(int index) const { return panel->GetChild(index)->gameObject().GetComponent<Text>(); }
    int ObjectsNamed(const std::string& name) const {
        int n = 0;
        // The comparison yields 0 or 1, so adding it counts the matches.
        for (const auto& g : world->ActiveScene().Objects()) n += g->name == name;
        return n;
    }

    Transform* panel = nullptr;
    VRUtils* utils = nullptr;
};

// A message is compared with the one just before it, not with the whole panel. In A, A, B, A, A
// the B breaks the run, so the second pair gets its own line and counts from 1 again to "(2) A".
TEST_F(VRUtilsTest, RepeatsAreFoldedIntoTheNewestLineWithACount) {
    const struct {
        std::vector<std::string> messages;
        std::vector<std::string> lines;
    } cases[] = {
        {{"hit"}, {"hit"}},
        {{"hit", "hit"}, {"(2) hit"}},
        {{"hit", "hit", "hit"}, {"(3) hit"}},
        {{"A", "B", "A"}, {"A", "B", "A"}},
        {{"A", "A", "B", "A", "A"}, {"(2) A", "B", "(2) A"}},
        {{"Hit", "hit"}, {"Hit", "hit"}},  // case matters
    };
    // Each case starts from an empty panel and no remembered message. The loop needs
    // DestroyImmediate, since it waits for ChildCount() to fall and no frame passes inside it.
    for (const auto& c : cases) {
        while (panel->ChildCount() > 0) DestroyImmediate(&panel->GetChild(0)->gameObject());
        utils->LastDebugMsg.clear();
        for (const std::string& m : c.messages) utils->Log(m);
        EXPECT_EQ(Lines(), c.lines) << c.messages.size();
        // The remembered message is the plain one: after two hits the line reads "(2) hit" but
        // LastDebugMsg is "hit". Otherwise a third hit would not match.
        EXPECT_EQ(utils->LastDebugMsg, c.messages.back());
    }
}

TEST_F(VRUtilsTest, EachLevelWritesTheLogAndItsColour) {
    const struct {
        std::function<void(VRUtils&, const std::string&)> write;
        LogLevel level;
        Color color;
    } cases[] = {
        {[](VRUtils& u, const std::string& m) { u.Log(m); }, LogLevel::Info, Color(0, 1, 1, 1)},
        {[](VRUtils& u, const std::string& m) { u.Warn(m); }, LogLevel::Warning,
         Color(1, 0.92156863f, 0.015686275f, 1)},
        {[](VRUtils& u, const std::string& m) { u.Error(m); }, LogLevel::Error, Color(1, 0, 0, 1)},
    };
    int i = 0;
    for (const auto& c : cases) {
        // The number makes the messages differ, so none is folded and case i ends up on line i.
        const std::string message = Format("message {0}", i);
        c.write(*utils, message);
        EXPECT_TRUE(log.Contains(c.level, message)) << i;
        EXPECT_EQ(Line(i)->color, c.color) << i;
        ++i;
    }
    // A repeat at another level keeps the colour of the line's first writing.
    utils->Error("message 2");
    utils->Warn("message 2");
    // The loop's last case already wrote this text once through Error. The two repeats bring the
    // count to 3, and the Warn among them does not turn the red line yellow.
    EXPECT_EQ(Line(2)->text, "(3) message 2");
    EXPECT_EQ(Line(2)->color, Color(1, 0, 0, 1));
}

TEST_F(VRUtilsTest, ALineIsMadeAsThePanelExpects) {
    utils->LogTextColor = Color(0.5f, 0.5f, 0.5f, 1);
    utils->Log("hello");
    ASSERT_EQ(panel->ChildCount(), 1);
    const GameObject& line = panel->GetChild(0)->gameObject();
    const Text* text = line.GetComponent<Text>();
    EXPECT_EQ(line.name, "Debug Text");
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->color, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(text->fontSize, 32);
    EXPECT_EQ(text->font, "DejaVuSans");
    EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Wrap);
    EXPECT_EQ(text->verticalOverflow, VerticalWrapMode::Overflow);
    // Log lines must not catch UI rays meant for what lies behind them.
    EXPECT_FALSE(text->raycastTarget);
    // A neutral local pose lets the line follow the panel's own place, scale and rotation.
    EXPECT_EQ(line.transform().LocalPosition(), Vector3(0.0f));
    EXPECT_EQ(line.transform().LocalScale(), Vector3(1.0f));
    EXPECT_EQ(line.transform().LocalRotation(), Quat::Identity());
}

// Ten messages just fit and an eleventh pushes out the oldest. The cases share one panel, so later
// ones start with ten old lines that must all be gone at the end. Zero frames between messages
// tests a burst within a single frame.
TEST_F(VRUtilsTest, ThePanelKeepsTheNewestTenLines) {
    const struct {
        int messages;
        int framesBetween;
    } cases[] = {{10, 1}, {11, 1}, {25, 0}, {25, 1}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.messages; ++i) {
            utils->Log(Format("case {0} line {1}", c.messages, i));
            Step(c.framesBetween);
        }
        // Lets removals that wait for the frame to pass take effect before the lines are read.
        Step();
        std::vector<std::string> expected;
        for (int i = c.messages - 10; i < c.messages; ++i)
            expected.push_back(Format("case {0} line {1}", c.messages, i));
        EXPECT_EQ(Lines(), expected) << c.messages << " messages";
    }
}

TEST_F(VRUtilsTest, WithoutAPanelMessagesOnlyReachTheLog) {
    utils->DebugTextHolder = nullptr;
    utils->LastDebugMsg = "before";
    utils->Log("same");
    utils->Log("same");
    // Folding belongs to the panel. The log gets both copies.
    EXPECT_EQ(log.Count("same"), 2);
    EXPECT_EQ(utils->LastDebugMsg, "before");
    EXPECT_EQ(panel->ChildCount(), 0);
    // Counting starts afresh once a panel is there.
    utils->DebugTextHolder = panel;
    // The line reads "same" and not "(3) same", because messages logged without a panel are not
    // remembered.
    utils->Log("same");
    EXPECT_EQ(Lines(), std::vector<std::string>{"same"});
}

// The second tick equals LastDebugMsg, but there is no line left to rewrite. It must get a fresh
// line without a count.
TEST_F(VRUtilsTest, ARepeatWhoseLineIsGoneStartsANewLine) {
    utils->Log("tick");
    DestroyImmediate(&panel->GetChild(0)->gameObject());
    utils->Log("tick");
    EXPECT_EQ(Lines(), std::vector<std::string>{"tick"});
}

TEST_F(VRUtilsTest, InstanceIsTheScenesOneAndASecondRemovesItself) {
    EXPECT_EQ(VRUtils::Instance(), utils);
    // A Ref turns false once its component is destroyed, so it can be tested after the Step where
    // a raw pointer could not.
    Ref<VRUtils> second = Make("Second")->AddComponent<VRUtils>();
    Step();
    EXPECT_FALSE(second);
    // The duplicate removes its component alone. The object stays, as it may carry other
    // components.
    EXPECT_NE(GameObject::Find("Second"), nullptr);
    EXPECT_EQ(VRUtils::Instance(), utils);
}

// Has no SetUp of its own, so the scene holds no VRUtils when the test first calls Instance().
class VRUtilsInstanceTest : public WorldTest {};

TEST_F(VRUtilsInstanceTest, InstanceMakesOneWithoutPanelOrFont) {
    VRUtils* made = VRUtils::Instance();
    EXPECT_EQ(VRUtils::Instance(), made);
    EXPECT_EQ(made->gameObject().name, "VRUtils");
    int named = 0;
    for (const auto& g : world->ActiveScene().Objects()) named += g->name == "VRUtils";
    EXPECT_EQ(named, 1);
    EXPECT_EQ(log.Count("DebugFont not specified for VRUTils component."), 1);
    made->Log("only the log");
    EXPECT_TRUE(log.Contains(LogLevel::Info, "only the log"));
    // Instance() must not hand out a destroyed component. The second font message shows that a new
    // one was made and started.
    Destroy(&made->gameObject());
    Step();
    VRUtils* next = VRUtils::Instance();
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(log.Count("DebugFont not specified for VRUTils component."), 2);
}

class SpatialSoundTest : public VRUtilsTest {
protected:
    std::shared_ptr<AudioClip> clip = AudioClip::Create("Clack", 44100, 1, 44100);  // one second
};

TEST_F(SpatialSoundTest, ASoundObjectPlaysTheClipWhereAsked) {
    AudioSource* source = utils->PlaySpatialClipAt(clip, {1, 2, 3}, 0.4f, 0.75f);
    ASSERT_NE(source, nullptr);
    const GameObject& holder = source->gameObject();
    EXPECT_EQ(holder.name, "SpatialAudio - Temp");
    EXPECT_EQ(holder.transform().Parent(), nullptr);
    EXPECT_EQ(holder.transform().Position(), Vector3(1, 2, 3));
    EXPECT_EQ(source->clip, clip);
    EXPECT_FLOAT_EQ(source->volume, 0.4f);
    EXPECT_FLOAT_EQ(source->spatialBlend, 0.75f);
    EXPECT_FALSE(source->loop);
    EXPECT_TRUE(source->IsPlaying());
    // Leaving out the blend gives 1, fully spatial.
    EXPECT_FLOAT_EQ(utils->PlaySpatialClipAt(clip, {0, 0, 0}, 1)->spatialBlend, 1.0f);
}

TEST_F(SpatialSoundTest, PitchFollowsTheTimeScale) {
    // The time scale multiplies a pitch range, but an offset is added after scaling. At scale 0.5,
    // the range 0.9 to 1.1 becomes 0.45 to 0.55, while an offset of 0.1 gives 0.4 to 0.6. When
    // both are given the range is ignored, so 0.2 yields 0.3 to 0.7.
    const struct {
        const char* name;
        float timeScale;
        bool longForm;
        float pitchMin, pitchMax, randomizePitch;
        float low, high;
    } cases[] = {
        {"short form, normal speed", 1, false, 1, 1, 0, 1, 1},
        {"short form, slow motion", 0.5f, false, 1, 1, 0, 0.5f, 0.5f},
        {"offset", 0.5f, false, 1, 1, 0.1f, 0.4f, 0.6f},
        {"range", 0.5f, true, 0.9f, 1.1f, 0, 0.45f, 0.55f},
        {"offset wins over range", 0.5f, true, 0.9f, 1.1f, 0.2f, 0.3f, 0.7f},
        {"range of ones draws nothing", 2, true, 1, 1, 0, 2, 2},
    };
    for (const auto& c : cases) {
        Time::SetTimeScale(c.timeScale);
        float lowest = 100, highest = -100;
        // The draws are random, so one sound proves little. With 200 even draws, it is practically
        // impossible that they cover less than the 80 percent of the range asked for below.
        for (int i = 0; i < 200; ++i) {
            AudioSource* s = c.longForm ? utils->PlaySpatialClipAt(clip, {}, 1, 1, c.pitchMin, c.pitchMax,
                                                                   c.randomizePitch)
                                        : utils->PlaySpatialClipAt(clip, {}, 1, 1, c.randomizePitch);
            lowest = std::min(lowest, s->pitch);
            highest = std::max(highest, s->pitch);
        }
        EXPECT_GE(lowest, c.low - 1e-6f) << c.name;
        EXPECT_LE(highest, c.high + 1e-6f) << c.name;
        // Random draws spread over most of the range.
        if (c.high > c.low) {
            EXPECT_GT(highest - lowest, 0.8f * (c.high - c.low)) << c.name;
        }
    }
}

TEST_F(SpatialSoundTest, SoundObjectsLastTheClipsLengthInGameTime) {
    // The limit is one second of game time. At scale 0.5, 1.9 real seconds are 0.95 and the object
    // is still there, while 2.1 are 1.05 and it is gone. At scale 0 no game time passes, so it
    // stays.
    const struct {
        float timeScale;
        float seconds;  // of real frames stepped
        bool gone;
    } cases[] = {{1, 0.9f, false}, {1, 1.1f, true}, {0.5f, 1.9f, false}, {0.5f, 2.1f, true}, {0, 5, false}};
    for (const auto& c : cases) {
        Time::SetTimeScale(c.timeScale);
        Ref<AudioSource> source = utils->PlaySpatialClipAt(clip, {}, 1);
        StepSeconds(c.seconds);
        EXPECT_EQ(!source, c.gone) << c.timeScale << " x " << c.seconds << " s";
        // Back at normal speed, 1.5 seconds outlast any remaining life, even that of the object
        // frozen at scale 0, so no sound is carried into the next case.
        Time::SetTimeScale(1);
        StepSeconds(1.5f);
        EXPECT_FALSE(source);
    }
}

TEST_F(SpatialSoundTest, TheObjectsLifeIgnoresThePitch) {
    const struct {
        const char* name;
        float pitch;
        float at;  // seconds after the call
        bool alive, playing;
    } cases[] = {
        {"fast: played out early", 2, 0.6f, true, false},
        {"fast: gone after the clip's length", 2, 1.1f, false, false},
        {"slow: still playing near the end", 0.5f, 0.9f, true, true},
        {"slow: cut at the clip's length", 0.5f, 1.1f, false, false},
    };
    for (const auto& c : cases) {
        // Equal limits leave the draw a single value, which fixes the pitch.
        Ref<AudioSource> source = utils->PlaySpatialClipAt(clip, {}, 1, 1, c.pitch, c.pitch);
        ASSERT_FLOAT_EQ(source->pitch, c.pitch) << c.name;
        StepSeconds(c.at);
        EXPECT_EQ(static_cast<bool>(source), c.alive) << c.name;
        if (source) {
            EXPECT_EQ(source->IsPlaying(), c.playing) << c.name;
        }
        StepSeconds(1.5f);
    }
}

// Both forms return null for a missing clip, leave no empty holder in the scene and write nothing
// to the log.
TEST_F(SpatialSoundTest, NoClipNoObject) {
    EXPECT_EQ(utils->PlaySpatialClipAt(nullptr, {}, 1), nullptr);
    EXPECT_EQ(utils->PlaySpatialClipAt(nullptr, {}, 1, 1, 0.9f, 1.1f), nullptr);
    EXPECT_EQ(ObjectsNamed("SpatialAudio - Temp"), 0);
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace tarn::test
