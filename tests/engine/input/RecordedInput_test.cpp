/*
 * Checks the text format for recorded input and its playback. Text or a file is parsed into a list
 * of events, each tied to a frame and a source line; InputSystem::Play takes the recording, and
 * each Step() applies one frame's events before components update. Recorder components turn what
 * they read into one string per frame, so a whole session compares as a list. Mistakes in the text
 * are refused when parsing, while events that find no device or hand at playback log a warning and
 * playback goes on.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Format.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputSystem.h"
#include "engine/input/RecordedInput.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

// One line per frame of what the game reads in Update.
struct Recorder : Behaviour {
    InputAction pause{"pause", InputActionType::Button, "<Keyboard>/p"};
    std::vector<std::string> frames;

    // The action has to be enabled before the first update, or a press in the opening frames would
    // be missed.
    void Awake() override { pause.Enable(); }
    void Update() override {
        std::string s = Input::GetKey(KeyCode::P) ? "P" : "-";
        if (pause.WasPressedThisFrame()) s += " pause";
        const Vector2 d = Input::MouseDelta();
        // Readings are added only when they differ from rest, so an idle frame is just a dash and
        // the expected lists stay short.
        if (d != Vector2(0.0f)) s += Format(" mouse {0},{1}", d.x, d.y);
        // Preset to 0 because the result of the read is ignored and a frame may have no right-hand
        // device.
        float trigger = 0;
        InputDevices::GetDeviceAtXRNode(XRNode::RightHand).TryGetFeatureValue(CommonUsages::trigger, trigger);
        if (trigger != 0) s += Format(" trigger {0}", trigger);
        Vector3 head(0.0f);
        InputDevices::GetDeviceAtXRNode(XRNode::Head).TryGetFeatureValue(CommonUsages::devicePosition, head);
        // One axis is enough to recognise the pose, here the height; the foot below is recognised
        // by its z.
        if (head != Vector3(0.0f)) s += Format(" head {0}", head.y);
        if (BodyTracking::IsActive()) s += " body";
        TrackerPose foot;
        if (BodyTracking::TryGetFootPose(FootSide::Left, foot)) s += Format(" foot {0}", foot.position.z);
        if (!InputDevices::GetDeviceAtXRNode(XRNode::LeftHand).IsValid()) s += " no-left";
        if (!Application::IsFocused()) s += " unfocused";
        frames.push_back(s);
    }
};

class RecordedInputTest : public WorldTest {
protected:
    RecordedInput Parse(const std::string& text) {
        RecordedInputResult r = RecordedInput::FromText(text);
        EXPECT_TRUE(r.Ok()) << r.message;
        // On a refused text the test is marked failed and goes on with an empty recording, since
        // the result's input may be read only when Ok() holds.
        return r.Ok() ? *r.input : RecordedInput();
    }
};

// Each event line is a frame number, a command and its values, with frames in rising order and
// counted from 0. Frame 6 has no line, so it repeats the state left by frame 5.
const char* kSession = R"(# a short session on an index rig
0 rig index
0 refresh 72

1 key down p
1 mouse move 5 -2
2 feature right trigger 0.8
2 pose head 0 1.7 0 0 90 0
3 key up p
3 feature right trigger 0
3 body on
3 foot left 0.1 0 0.25
4 disconnect left
5 connect left
5 focus off
7 end
)";

TEST_F(RecordedInputTest, ReplaysEachEventInItsFrame) {
    Recorder* r = Make("recorder")->AddComponent<Recorder>();
    const RecordedInput input = Parse(kSession);
    // The length is the last frame plus one: the end line at frame 7 gives 8 frames.
    EXPECT_EQ(input.Length(), 8);
    InputSystem* system = world->GetSubsystem<InputSystem>();
    system->Play(input);
    Step(8);
    // Held state carries over and momentary input does not. The head pose of frame 2 is in each
    // later frame, while the pause press and the mouse movement of frame 1 are gone in frame 2.
    const std::vector<std::string> expected = {
        "-",
        "P pause mouse 5,-2",
        "P trigger 0.8 head 1.7",
        "- head 1.7 body foot 0.25",
        "- head 1.7 body foot 0.25 no-left",
        "- head 1.7 body foot 0.25 unfocused",
        "- head 1.7 body foot 0.25 unfocused",
        "- head 1.7 body foot 0.25 unfocused",
    };
    EXPECT_EQ(r->frames, expected);
    EXPECT_TRUE(system->PlaybackFinished());
    EXPECT_EQ(system->PlayedFrames(), 8);
    EXPECT_FLOAT_EQ(Time::DisplayRefreshRate(), 72);
    EXPECT_NE(InputDevices::GetDeviceAtXRNode(XRNode::RightHand).Name().find("Knuckles"), std::string::npos);
    Step();
    // Steps after the end are not counted as played.
    EXPECT_EQ(system->PlayedFrames(), 8);
}

TEST_F(RecordedInputTest, DrivesARigBuiltInCode) {
    const SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::HTCVive);
    // There is no rig line here, so the events act on the devices created above. Those of frame 0
    // apply in the first step and those of frame 1 in the second.
    world->GetSubsystem<InputSystem>()->Play(
        Parse("0 feature left primary2DAxis 0.5 -0.5\n"
              "0 name right \"Renamed\"\n"
              "1 runtime \"OpenVR Display\"\n"
              "1 origin refuse\n"
              "1 active off\n"
              "1 presence off\n"));
    Step();
    Vector2 stick;
    EXPECT_TRUE(rig.left.TryGetFeatureValue(CommonUsages::primary2DAxis, stick));
    EXPECT_EQ(stick, Vector2(0.5f, -0.5f));
    EXPECT_EQ(rig.right.Name(), "Renamed");
    // After frame 0 the origin can still be set; the refusal comes with frame 1.
    EXPECT_TRUE(rig.input.TrySetTrackingOriginMode(TrackingOriginModeFlags::Floor));
    Step();
    EXPECT_FALSE(rig.input.TrySetTrackingOriginMode(TrackingOriginModeFlags::Floor));
    EXPECT_FALSE(XRDevice::IsActive());
    // Starts as true so that the false below must have come from the device.
    bool present = true;
    EXPECT_TRUE(rig.head.TryGetFeatureValue(CommonUsages::userPresence, present));
    EXPECT_FALSE(present);
}

TEST_F(RecordedInputTest, DeviceEventsWithoutARigWarnAndGoOn) {
    world->GetSubsystem<InputSystem>()->Play(Parse("0 feature right trigger 1\n0 key down a\n"));
    Step();
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Recorded input line 1: no right device to drive; add a rig line first."));
    // The key event shares frame 0 with the failed one, so a failed event must not stop the rest
    // of its frame.
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
}

// What the hand-tracking controller reads each frame.
struct PinchRecorder : Behaviour {
    InputAction left{"leftPinch", InputActionType::Value, "<XRHand>{LeftHand}/pinchStrength"};
    InputAction right{"rightPinch", InputActionType::Value, "<XRHand>{RightHand}/pinchStrength"};
    std::vector<std::string> frames;

    void Awake() override {
        left.Enable();
        right.Enable();
    }
    void Update() override {
        std::string s = Format("{0} {1}", left.ReadValue<float>(), right.ReadValue<float>());
        // A grab needs the full value of exactly 1, so the 0.99 of the right hand is a near miss
        // that must stay distinct.
        if (left.ReadValue<float>() == 1) s += " grab";
        Vector3 tip(0.0f);
        // The fingertip is read from the right hand and the position from the left, so an event
        // sent to the wrong side changes the recorded text.
        SimulatedXR::Hand(HandSide::Right).TryGetFeatureValue(CommonUsages::indexTipPosition, tip);
        if (tip != Vector3(0.0f)) s += Format(" tip {0}", tip.z);
        Vector3 at(0.0f);
        SimulatedXR::Hand(HandSide::Left).TryGetFeatureValue(CommonUsages::devicePosition, at);
        if (at != Vector3(0.0f)) s += Format(" at {0}", at.y);
        frames.push_back(s);
    }
};

TEST_F(RecordedInputTest, HandLinesDriveTrackedHandsFrameByFrame) {
    PinchRecorder* r = Make("hands")->AddComponent<PinchRecorder>();
    // The grip on the left controller must not show up as a pinch. LEFT in capitals shows that the
    // side ignores case, and the first three numbers of the tips line are the index tip.
    const RecordedInput input = Parse(R"(0 rig quest
0 feature left grip 1
1 hand left on
1 hand right on
2 hand left pinch 0.5
2 hand LEFT pose 0 1.2 0.3 0 0 90
3 hand left pinch 1
3 hand right tips 0.1 1 0.45 0.1 1 0.4
4 hand right pinch 0.99
5 hand left off
6 hand left on
7 rig quest
)");
    world->GetSubsystem<InputSystem>()->Play(input);
    Step(8);
    // Losing the left hand in frame 5 removes its pinch and its position, and the hand added in
    // frame 6 gets neither back.
    const std::vector<std::string> expected = {
        "0 0",
        "0 0",
        "0.5 0 at 1.2",
        "1 0 grab tip 0.45 at 1.2",
        "1 0.99 grab tip 0.45 at 1.2",
        "0 0.99 tip 0.45",
        "0 0.99 tip 0.45",  // a new left hand starts open
        "0 0",              // a rig line clears the hands with everything else
    };
    EXPECT_EQ(r->frames, expected);
    EXPECT_TRUE(log.Matching("Recorded input").empty());
}

TEST_F(RecordedInputTest, HandLinesWithoutAHandWarnAndGoOn) {
    world->GetSubsystem<InputSystem>()->Play(
        Parse("0 hand right pinch 1\n0 hand right off\n1 hand right on\n1 hand right pinch 1\n"));
    Step(2);
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "Recorded input line 1: no tracked right hand to drive; add a hand line first."));
    EXPECT_EQ(log.Matching("Recorded input").size(), 1u);
    float pinch = 0;
    EXPECT_TRUE(SimulatedXR::Hand(HandSide::Right).TryGetFeatureValue(CommonUsages::pinchStrength, pinch));
    // The same pinch works in frame 1, once a hand line has come before it.
    EXPECT_EQ(pinch, 1.0f);
}

TEST_F(RecordedInputTest, MalformedLinesAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        int line;
        // Holds the reason alone; the loop adds the line prefix. The nan rows expect the complaint
        // about finite numbers, so that check has to come before the one for the pinch range.
        const char* message;
    } cases[] = {
        {"0 jump", 1, "unknown command 'jump'"},
        {"x key down p", 1, "expected a frame number, got 'x'"},
        {"-1 key down p", 1, "expected a frame number, got '-1'"},
        {"0", 1, "missing command after the frame number"},
        {"2 key down p\n1 key up p", 2, "frame 1 comes before frame 2 of an earlier line"},
        {"# note\n\n0 key down p\n1 key down ?", 4, "unknown key '?'"},
        {"0 key press p", 1, "expected down or up, got 'press'"},
        {"0 key down", 1, "'key' takes 2 values, got 1"},
        {"0 feature right grip", 1, "'grip' takes 1 value, got 0"},
        {"0 feature right grip 0.5 0.5", 1, "'grip' takes 1 value, got 2"},
        {"0 feature right primary2DAxis 1", 1, "'primary2DAxis' takes 2 values, got 1"},
        {"0 feature right wobble 1", 1, "unknown feature 'wobble'"},
        {"0 feature foot grip 1", 1, "expected head, left or right, got 'foot'"},
        {"0 feature right grip nan", 1, "'nan' is not a finite number"},
        {"0 feature right grip 1e99", 1, "'1e99' is not a finite number"},
        {"0 feature right grip 0.5x", 1, "expected a number, got '0.5x'"},
        {"0 feature right primaryButton maybe", 1, "expected on or off, got 'maybe'"},
        {"0 feature", 1, "'feature' needs head, left or right"},
        {"0 feature left", 1, "'feature' needs a feature name"},
        {"0 pose head 1 2", 1, "'pose' takes 3 or 6 numbers, got 2"},
        {"0 foot middle 0 0 0", 1, "expected left or right, got 'middle'"},
        {"0 rig oculus9", 1, "unknown rig family 'oculus9' (quest, quest-openxr, vive, index or pico)"},
        {"0 refresh -5", 1, "a refresh rate is 0 Hz or more"},
        {"0 runtime \"OpenVR", 1, "unterminated quote"},
        {"0 mouse jump 1 2", 1, "unknown mouse command 'jump'"},
        {"0 mouse move 1", 1, "'mouse move' takes 2 values, got 1"},
        {"0 mouse button left", 1, "'mouse button' takes 2 values, got 1"},
        {"0 mouse button side down", 1, "unknown mouse button 'side'"},
        {"0 body maybe", 1, "expected on or off, got 'maybe'"},
        {"0 origin maybe", 1, "expected accept or refuse, got 'maybe'"},
        {"0 connect", 1, "'connect' needs head, left or right"},
        {"0 end now", 1, "'end' takes 0 values, got 1"},
        {"0 hand", 1, "'hand' needs left or right"},
        {"0 hand head on", 1, "expected left or right, got 'head'"},
        {"0 hand left", 1, "'hand' needs on, off, pinch, pose or tips"},
        {"0 hand left wave", 1, "expected on, off, pinch, pose or tips, got 'wave'"},
        {"0 hand left on now", 1, "'hand on' takes 0 values, got 1"},
        {"0 hand left pinch", 1, "'hand pinch' takes 1 value, got 0"},
        {"0 hand left pinch 0.5 1", 1, "'hand pinch' takes 1 value, got 2"},
        {"0 hand left pinch 1.5", 1, "a pinch strength is from 0 to 1, got '1.5'"},
        {"0 hand left pinch -0.1", 1, "a pinch strength is from 0 to 1, got '-0.1'"},
        {"0 hand left pinch nan", 1, "'nan' is not a finite number"},
        {"0 hand left pinch full", 1, "expected a number, got 'full'"},
        {"0 hand right pose 0 1", 1, "'hand pose' takes 3 or 6 numbers, got 2"},
        {"0 hand right tips 0 1 2", 1, "'hand tips' takes 6 values, got 3"},
        {"0 hand left on\n1 hand left pinch 2", 2, "a pinch strength is from 0 to 1, got '2'"},
    };
    for (const auto& c : cases) {
        const RecordedInputResult r = RecordedInput::FromText(c.text);
        EXPECT_FALSE(r.Ok()) << c.text;
        EXPECT_EQ(r.line, c.line) << c.text;
        // The whole message is compared, so changing its wording means changing this table too.
        EXPECT_EQ(r.message, "line " + std::to_string(c.line) + ": " + c.message) << c.text;
    }
}

TEST_F(RecordedInputTest, LoadsFilesAndNamesThemInErrors) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("tarn-recorded-" + std::to_string(::getpid()));
    // The process id in the name keeps test runs at the same time out of each other's files.
    std::filesystem::create_directories(dir);
    const std::string good = dir + "/good.txt", bad = dir + "/bad.txt";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded.
    std::ofstream(good) << "0 key down space\n3 end\n";
    std::ofstream(bad) << "0 key down space\n1 hop\n";

    const RecordedInputResult ok = RecordedInput::Load(good);
    ASSERT_TRUE(ok.Ok()) << ok.message;
    EXPECT_EQ(ok.input->Length(), 4);
    // The end line is an event too, which makes two; being at frame 3, it also sets the length to
    // 4.
    EXPECT_EQ(ok.input->Events().size(), 2u);

    const RecordedInputResult refused = RecordedInput::Load(bad);
    EXPECT_FALSE(refused.Ok());
    // Loading puts the path in front of the parser's own message, which still names the line.
    EXPECT_EQ(refused.message, bad + ": line 2: unknown command 'hop'");

    const RecordedInputResult missing = RecordedInput::Load(dir + "/none.txt");
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.line, 0);
    EXPECT_EQ(missing.message, dir + "/none.txt: cannot be read");
    std::filesystem::remove_all(dir);
}

// Paths that hold no recording are refused as a whole rather than played as zero frames; a FIFO must
// not block the load.
TEST_F(RecordedInputTest, LoadRefusesWhatIsNotARecording) {
    const std::string dir =
        std::filesystem::temp_directory_path() / ("tarn-not-recorded-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string empty = dir + "/empty.txt", comments = dir + "/comments.txt", fifo = dir + "/pipe";
    // Opening the stream creates the file, and closing it at once leaves it empty.
    std::ofstream(empty).close();
    std::ofstream(comments) << "# only a note\n\n   \n";
    // Opening a FIFO for reading normally waits for a writer, and none comes here, so the loader
    // has to look at the file type before it opens the path.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const std::string noFrame = ": no frame to play (the file holds no event line)";
    // The first three paths fail on their type and the last two on their content. /dev/null would
    // read as empty, but its message shows that the type is checked first.
    const struct {
        std::string path, message;
    } cases[] = {
        {dir, dir + ": not a regular file"},
        {fifo, fifo + ": not a regular file"},
        {"/dev/null", "/dev/null: not a regular file"},
        {empty, empty + noFrame},
        {comments, comments + noFrame},
    };
    for (const auto& c : cases) {
        const RecordedInputResult r = RecordedInput::Load(c.path);
        EXPECT_FALSE(r.Ok()) << c.path;
        EXPECT_EQ(r.line, 0) << c.path;
        EXPECT_EQ(r.message, c.message);
    }
    std::filesystem::remove_all(dir);
}

// The format's own document shows what a recording looks like: every example in it must load.
TEST_F(RecordedInputTest, TheDocumentsExamplesParse) {
    // TARN_SOURCE_DIR must be defined by the build as a string, so the document is found whatever
    // the working directory is.
    std::ifstream doc(std::string(TARN_SOURCE_DIR) + "/engine/input/RECORDED_INPUT.md");
    ASSERT_TRUE(doc) << "RECORDED_INPUT.md not found";
    std::vector<std::string> examples;
    std::string line;
    bool inside = false;
    while (std::getline(doc, line)) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; a fence with a language name after it counts as well.
        if (line.rfind("```", 0) == 0) {
            // An opening fence starts a new example and a closing one only flips the flag, so text
            // between examples is not collected.
            if (!inside) examples.emplace_back();
            inside = !inside;
            continue;
        }
        // getline drops the newline, and putting it back keeps the example's lines apart for the
        // parser.
        if (inside) examples.back() += line + "\n";
    }
    EXPECT_FALSE(inside) << "an example is not closed";
    // Without a minimum, a document whose fences were not recognised would pass with nothing
    // checked.
    ASSERT_GE(examples.size(), 2u);
    for (const std::string& example : examples) {
        const RecordedInputResult r = RecordedInput::FromText(example);
        ASSERT_TRUE(r.Ok()) << r.message << "\n" << example;
        EXPECT_FALSE(r.input->Events().empty()) << example;
    }
}

TEST_F(RecordedInputTest, CommentsBlankLinesAndQuotedWords) {
    const RecordedInput input = Parse("# header\n\n   \n4 runtime \"Oculus Quest Runtime\"\n");
    ASSERT_EQ(input.Events().size(), 1u);
    // Quotes make one value of several words and are not part of it themselves.
    EXPECT_EQ(input.Events()[0].text, "Oculus Quest Runtime");
    EXPECT_EQ(input.Events()[0].line, 4);
    EXPECT_EQ(input.Length(), 5);
    // Empty text parses to a recording of no frames, whereas loading an empty file is refused.
    EXPECT_EQ(Parse("").Length(), 0);
}

}  // namespace
}  // namespace tarn::test
