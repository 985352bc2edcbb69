/*
 * Replays one recorded visit to the UI room twice, once inside the test's own world and once as a
 * run of the program, and holds both logs against the same expected list of lines. The fixture's
 * world also allows checks the log can't give, such as the state of the controls and typing with a
 * tracked fingertip. A change to the recording or to the room's log wording has to be matched in
 * ExpectedLines.
 */
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/support/TarnRun.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

const std::string kRecording = std::string(TARN_SOURCE_DIR) + "/scenes/uiroom/point-click-type.txt";

// What the room's logger writes for the recorded visit: a line per event, a Down per held frame.
std::vector<std::string> ExpectedLines() {
    std::vector<std::string> lines;
    auto add = [&lines](const std::string& s) { lines.push_back("[UI ROOM] " + s); };
    // Adds the lines of one press: Enter, a Down per held frame, Click, whatever the click causes,
    // then Up. For Toggle that puts "Toggle is True." between Click and Up. Exit is left to the
    // caller, since the last press, on Done, has none.
    auto press = [&](const std::string& control, int heldFrames, const std::vector<std::string>& onClick) {
        add("Enter " + control + ".");
        for (int i = 0; i < heldFrames; ++i) add("Down " + control + ".");
        add("Click " + control + ".");
        for (const std::string& s : onClick) add(s);
        add("Up " + control + ".");
    };
    press("Hello", 3, {});
    add("Exit Hello.");
    press("Toggle", 3, {"Toggle is True."});
    add("Exit Toggle.");
    // Pressed at the middle, dragged a step a frame: the drag moves it before each frame's Down.
    add("Enter Slider.");
    add("Down Slider.");
    add("Slider at 0.50.");
    for (const char* v : {"0.55", "0.60", "0.65", "0.70", "0.75"}) {
        add(std::string("Slider at ") + v + ".");
        add("Down Slider.");
    }
    // Two more frames held without movement, so a Down comes with no new slider value.
    for (int i = 0; i < 2; ++i) add("Down Slider.");
    add("Click Slider.");
    add("Up Slider.");
    add("Exit Slider.");
    press("Field", 3, {});
    add("Exit Field.");
    // The field reports its whole text after each key, not the single letter typed.
    for (const char* text : {"T", "Ta", "Tar", "Tarn"}) add(std::string("Text is \"") + text + "\".");
    press("Done", 3, {"Done: toggle True, slider 0.75, text \"Tarn\"."});
    return lines;
}

std::vector<std::string> RoomLines(const std::vector<std::string>& all) {
    std::vector<std::string> out;
    for (const std::string& line : all) {
        // Cuts off whatever precedes the tag, so lines with a prefix in front of it still compare
        // equal.
        const size_t at = line.find("[UI ROOM]");
        if (at != std::string::npos) out.push_back(line.substr(at));
    }
    return out;
}

// Only text ended by a newline becomes a line: "a\nb" gives just "a". An empty line is kept as an
// empty string.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}

class UIRoomTest : public WorldTest {
protected:
    void SetUp() override {
        world->LoadSceneNow("UIRoom");
        toggle = GameObject::Find("Toggle")->GetComponent<Toggle>();
        slider = GameObject::Find("Slider")->GetComponent<Slider>();
        field = GameObject::Find("Field")->GetComponent<InputField>();
    }
    // These are tested for null in the playback loop, after the room that owns the controls may
    // have gone.
    Ref<Toggle> toggle;
    Ref<Slider> slider;
    Ref<InputField> field;
};

TEST_F(UIRoomTest, TheRecordedVisitTurnsTheToggleOnDragsTheSliderAndTypesTarn) {
    const RecordedInputResult loaded = RecordedInput::Load(kRecording);
    ASSERT_TRUE(loaded.Ok()) << loaded.message;
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(slider->value(), 0.0f);
    InputSystem::Find()->Play(*loaded.input);

    // "Done" quits, which tears the room down: keep what the controls showed each frame.
    bool on = false, keyboardShown = false;
    float value = 0.0f;
    std::string text;
    while (!InputSystem::Find()->PlaybackFinished() && !world->HasQuit()) {
        Step();
        // The step that quits destroys the controls; leaving here keeps the values read in the
        // frame before.
        if (!toggle) break;
        on = toggle->isOn();
        value = slider->value();
        text = field->text();
        // Looked up by name each frame, and remembered once seen, because the keyboard need not
        // still be showing at the end.
        if (GameObject* keyboard = GameObject::Find("Keyboard"))
            keyboardShown = keyboard->ActiveInHierarchy();
    }
    EXPECT_TRUE(world->HasQuit());
    EXPECT_TRUE(on);
    EXPECT_NEAR(value, 0.75f, 0.02f);
    EXPECT_EQ(text, "Tarn");
    EXPECT_TRUE(keyboardShown);
    std::vector<std::string> logged;
    for (const LogLine& l : log.Lines()) logged.push_back(l.text);
    EXPECT_EQ(RoomLines(logged), ExpectedLines());
}

TEST_F(UIRoomTest, TheRightFingertipTypesOnTheKeyboard) {
    field->ActivateInputField();
    Step(3);  // the keyboard shows, and its keys wake
    GameObject* key = GameObject::Find("Key q");
    ASSERT_NE(key, nullptr);
    const Transform& space = GameObject::Find("TrackingSpace")->transform();
    const Vector3 tipOffset = GameObject::Find("Fingertip")->transform().LocalPosition();
    // The hand's pose is given in tracking space, so the key's world position is converted first.
    // Taking off the fingertip's offset puts the tip, not the hand, on the key. Plain subtraction
    // is enough because the hand is not rotated; a turned hand would turn the offset too.
    const Vector3 onKey = space.InverseTransformPoint(key->transform().Position()) - tipOffset;
    InputDevice right = InputDevices::GetDeviceAtXRNode(XRNode::RightHand);
    SimulatedXR::SetPose(right, onKey, Quat::Identity());
    Step(5);
    // Five steps of contact give one letter: resting on a key must not repeat it.
    EXPECT_EQ(field->text(), "q");
    // Drawing the finger back must not type a second letter.
    SimulatedXR::SetPose(right, onKey - Vector3(0, 0, 0.2f), Quat::Identity());
    Step(5);
    EXPECT_EQ(field->text(), "q");
}

TEST(UIRoomRun, TheRecordedVisitLogsEveryEventInOrderAndExits) {
    const RunResult r = RunTarn("--scene UIRoom --input " + kRecording);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(RoomLines(SplitLines(r.output)), ExpectedLines()) << r.output;
}

}  // namespace
}  // namespace tarn::test
