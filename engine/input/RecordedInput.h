#pragma once

// Recorded input: a text file of timed events that tests and `tarn --input FILE` play on a fixed
// frame step, one frame at a time, in the input update.
//
//   # a comment; blank lines are skipped
//   FRAME COMMAND ARGUMENTS...
//
// FRAME is a whole number >= 0: the event applies in the input update of that frame, counting from 0
// for the first frame stepped after playback starts. Frames never go backwards from one line to the
// next. Words are separated by spaces; "double quotes" hold a word with spaces. Numbers are finite
// decimals. Commands (names are not case-sensitive):
//
//   rig quest|quest-openxr|vive|index|pico    unload everything, then a headset and two controllers
//   runtime "NAME"                            the loaded runtime's name
//   refresh HZ                                display refresh rate (>= 0)
//   name head|left|right "NAME"               rename a device (raises configuration changed)
//   connect head|left|right / disconnect head|left|right
//   active on|off                             the runtime's device-active flag
//   presence on|off                           the headset's user-presence feature
//   origin accept|refuse                      how input subsystems answer tracking-origin requests
//   feature head|left|right USAGE VALUE...    e.g. "feature right trigger 0.8",
//                                             "feature left primaryButton on", "feature left primary2DAxis 0
//                                             1" (bool: on/off/true/false/1/0; float: 1 number; 2D: 2; 3D: 3;
//                                             rotations: 3 Euler angles in degrees)
//   pose head|left|right X Y Z [EX EY EZ]     position in metres, rotation as Euler degrees
//   velocity head|left|right X Y Z [AX AY AZ] linear and angular velocity
//   body on|off                               full-body tracking
//   foot left|right X Y Z [EX EY EZ]          foot-tracker pose
//   hand left|right on|off                    a tracked hand appears or is lost (its own device,
//                                             not the controller)
//   hand left|right pinch STRENGTH            the tracked hand's pinch, 0..1 (1 is a full pinch)
//   hand left|right pose X Y Z [EX EY EZ]     the tracked hand's pose
//   hand left|right tips IX IY IZ TX TY TZ    index and thumb tip positions
//   key down|up KEY                           KEY as in binding paths: a, 1, space, escape, leftShift, f1…
//   mouse move DX DY | mouse position X Y | mouse scroll DX DY | mouse button left|right|middle down|up
//   focus on|off                              application focus
//   end                                       the recording lasts through this frame (optional)
//
// A file with any malformed line is refused as a whole, naming the first bad line. Load also refuses a
// path that is not a regular file and a file with no event line.

#include <optional>
#include <string>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/xr/SimulatedXR.h"

namespace engine {

struct RecordedEvent {
    enum class Kind {
        Rig,
        Runtime,
        Refresh,
        Name,
        Connect,
        Disconnect,
        Active,
        Presence,
        Origin,
        Feature,
        Pose,
        Velocity,
        Body,
        Foot,
        HandTrack,
        HandPinch,
        HandPose,
        HandTips,
        Key,
        MouseMove,
        MousePosition,
        MouseScroll,
        MouseButton,
        Focus,
        End,
    };
    int frame = 0;
    int line = 0;
    Kind kind = Kind::End;
    int target = 0;  // 0 head, 1 left, 2 right; foot and hand: 0 left, 1 right
    bool flag = false;
    std::string text;  // runtime or device name, feature usage
    FeatureValue value;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 angular{0.0f};
    Vector3 thumbTip{0.0f};  // with `position` as the index tip
    DeviceFamily family = DeviceFamily::OculusQuest;
    KeyCode key = KeyCode::None;
    engine::MouseButton button = engine::MouseButton::Left;
};

struct RecordedInputResult;

class RecordedInput {
public:
    static RecordedInputResult Load(const std::string& path);
    static RecordedInputResult FromText(const std::string& text);

    const std::vector<RecordedEvent>& Events() const { return events_; }
    // Frames to play: through the last event, or to the end line when that is later.
    int Length() const { return length_; }

private:
    std::vector<RecordedEvent> events_;
    int length_ = 0;
    friend class RecordedInputParser;
};

struct RecordedInputResult {
    std::optional<RecordedInput> input;
    int line = 0;         // of the first bad line; 0 when the file could not be read
    std::string message;  // "line 3: unknown command 'jump'"

    bool Ok() const { return input.has_value(); }
};

// Applies events to the simulated backend; remembers the rig's devices so a disconnected controller
// can be connected again.
class RecordedInputPlayer {
public:
    void Apply(const RecordedEvent& e, World& world);

private:
    InputDevice Target(int index);
    bool ApplyHand(const RecordedEvent& e);
    InputDevice devices_[3];
};

}  // namespace engine
