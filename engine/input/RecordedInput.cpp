/*
 * Parses recorded-input text into a list of events sorted by frame, and replays such events on the
 * simulated devices. Each event line is split into words, checked and stored as one event; the
 * first fault throws a LineError that ends the parse, so a caller gets either the whole recording
 * or a message with the line number. During playback a RecordedInputPlayer applies one event at a
 * time and keeps the three device handles it drives between calls. A line that parses can still
 * find no device or hand to drive, which logs a warning.
 */
#include "engine/input/RecordedInput.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/core/FileRead.h"
#include "engine/input/Input.h"

namespace engine {

namespace {

using Kind = RecordedEvent::Kind;

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Thrown inside the parser only, to leave a line at its first fault.
struct LineError {
    std::string message;
};

// Marked noreturn so that functions with a result, such as OnOff, can end in a call to it.
[[noreturn]] void Fail(const std::string& message) {
    throw LineError{message};
}

// Cuts a line at whitespace, which includes the carriage return that getline can leave at the end
// of a CRLF line. A word that starts with a quote runs to the next quote and may hold spaces or be
// empty: name head "My Rig" gives name, head and My Rig.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        if (line[i] == '"') {
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos) Fail("unterminated quote");
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

float Number(const std::string& word) {
    char* end = nullptr;
    const float v = std::strtof(word.c_str(), &end);
    // strtof stops at the first character it cannot use, so anything left over, as in "1.5m",
    // makes the word invalid.
    if (word.empty() || *end != '\0') Fail("expected a number, got '" + word + "'");
    // strtof accepts "nan" and "inf" and returns infinity on overflow; refusing them here lets
    // later range checks use plain comparisons.
    if (!std::isfinite(v)) Fail("'" + word + "' is not a finite number");
    return v;
}

int Frame(const std::string& word) {
    // At most nine digits keeps the value, and the frame + 1 used for the length, inside a 32-bit
    // int, so atoi cannot overflow. A sign is refused below, so frames start at 0.
    if (word.empty() || word.size() > 9) Fail("expected a frame number, got '" + word + "'");
    for (char c : word)
        if (!std::isdigit(static_cast<unsigned char>(c))) Fail("expected a frame number, got '" + word + "'");
    return std::atoi(word.c_str());
}

bool OnOff(const std::string& word) {
    const std::string l = Lower(word);
    if (l == "on" || l == "true" || l == "1") return true;
    if (l == "off" || l == "false" || l == "0") return false;
    Fail("expected on or off, got '" + word + "'");
}

// The result indexes devices_ and the node list in Target, so the three orders must agree.
int DeviceIndex(const std::string& word) {
    const std::string l = Lower(word);
    if (l == "head") return 0;
    if (l == "left") return 1;
    if (l == "right") return 2;
    Fail("expected head, left or right, got '" + word + "'");
}

DeviceFamily Family(const std::string& word) {
    static const std::pair<const char*, DeviceFamily> names[] = {
        {"quest", DeviceFamily::OculusQuest}, {"quest-openxr", DeviceFamily::OculusTouchOpenXR},
        {"vive", DeviceFamily::HTCVive},      {"index", DeviceFamily::ValveIndex},
        {"pico", DeviceFamily::Pico},
    };
    for (const auto& [name, family] : names)
        if (Lower(word) == name) return family;
    Fail("unknown rig family '" + word + "' (quest, quest-openxr, vive, index or pico)");
}

// The feature's stored name and the type it is written as.
std::pair<std::string, FeatureValue> Usage(const std::string& word) {
    // The values are placeholders: only the variant alternative they hold matters, and FeatureArgs
    // uses it to decide how many words to read and how. A new feature needs a row here with the
    // right type.
    static const std::pair<const char*, FeatureValue> usages[] = {
        {"IsTracked", false},
        {"PrimaryButton", false},
        {"PrimaryTouch", false},
        {"SecondaryButton", false},
        {"SecondaryTouch", false},
        {"GripButton", false},
        {"TriggerButton", false},
        {"TriggerTouch", false},
        {"MenuButton", false},
        {"Primary2DAxisClick", false},
        {"Primary2DAxisTouch", false},
        {"Secondary2DAxisClick", false},
        {"Secondary2DAxisTouch", false},
        {"Thumbrest", false},
        {"UserPresence", false},
        {"Trigger", 0.0f},
        {"Grip", 0.0f},
        {"IndexTouch", 0.0f},
        {"ThumbTouch", 0.0f},
        {"BatteryLevel", 0.0f},
        {"Primary2DAxis", Vector2(0.0f)},
        {"Secondary2DAxis", Vector2(0.0f)},
        {"DevicePosition", Vector3(0.0f)},
        {"DeviceVelocity", Vector3(0.0f)},
        {"DeviceAngularVelocity", Vector3(0.0f)},
        {"DeviceRotation", Quaternion(1.0f, 0.0f, 0.0f, 0.0f)},
    };
    // Returns the table's spelling, not the caller's: "trigger" comes back as "Trigger" with a
    // float.
    for (const auto& [name, value] : usages)
        if (Lower(word) == Lower(name)) return {name, value};
    Fail("unknown feature '" + word + "'");
}

// Requires exactly count words from index first on. The subtraction is unsigned, so callers must
// already know that args holds at least first words, through NeedArgs or the two-word check in
// ParseLine.
void Arity(const std::vector<std::string>& args, size_t first, size_t count, const std::string& what) {
    if (args.size() - first != count)
        Fail("'" + what + "' takes " + std::to_string(count) + " value" + (count == 1 ? "" : "s") + ", got " +
             std::to_string(args.size() - first));
}

Vector3 Vec3At(const std::vector<std::string>& a, size_t i) {
    return Vector3(Number(a[i]), Number(a[i + 1]), Number(a[i + 2]));
}

// "X Y Z" or "X Y Z EX EY EZ" from index i.
void PoseArgs(const std::vector<std::string>& a, size_t i, const std::string& what, Vector3& first,
              Vector3& second) {
    // For "12 pose head 0 1.6 0 0 90 0" with i = 3, nine words leave n = 6: first becomes (0, 1.6,
    // 0) and second (0, 90, 0). With three numbers, second is zero.
    const size_t n = a.size() - i;
    if (n != 3 && n != 6) Fail("'" + what + "' takes 3 or 6 numbers, got " + std::to_string(n));
    first = Vec3At(a, i);
    second = n == 6 ? Vec3At(a, i + 3) : Vector3(0.0f);
}

// The values after "FRAME feature TARGET USAGE".
FeatureValue FeatureArgs(const std::vector<std::string>& a, const FeatureValue& type,
                         const std::string& name) {
    const size_t i = 4;
    // The comma operator runs Arity before a[i] is read, so a line with a missing value fails with
    // a message instead of indexing past the end.
    if (std::holds_alternative<bool>(type)) return Arity(a, i, 1, name), FeatureValue(OnOff(a[i]));
    if (std::holds_alternative<float>(type)) return Arity(a, i, 1, name), FeatureValue(Number(a[i]));
    if (std::holds_alternative<Vector2>(type))
        return Arity(a, i, 2, name), FeatureValue(Vector2(Number(a[i]), Number(a[i + 1])));
    Arity(a, i, 3, name);
    if (std::holds_alternative<Vector3>(type)) return Vec3At(a, i);
    // What remains is a rotation, written as three Euler angles and stored as a quaternion.
    return Quat::Euler(Vec3At(a, i));
}

// The count includes the frame and the command, so 3 means one argument. Call it before reading
// a[count - 1].
void NeedArgs(const std::vector<std::string>& a, size_t count, const std::string& usage) {
    if (a.size() < count) Fail("'" + a[1] + "' needs " + usage);
}

// Feet and hands use 0 for left and 1 for right, unlike DeviceIndex, where 0 is the head and left
// is 1. Both end up in e.target, so the event's kind decides how to read it.
int Side(const std::string& word) {
    const std::string l = Lower(word);
    if (l != "left" && l != "right") Fail("expected left or right, got '" + word + "'");
    return l == "left" ? 0 : 1;
}

// "hand SIDE on|off", "hand SIDE pinch S", "hand SIDE pose ...", "hand SIDE tips ...".
void HandArgs(const std::vector<std::string>& a, RecordedEvent& e) {
    NeedArgs(a, 3, "left or right");
    e.target = Side(a[2]);
    NeedArgs(a, 4, "on, off, pinch, pose or tips");
    const std::string what = Lower(a[3]);
    if (what == "pinch") {
        e.kind = Kind::HandPinch;
        Arity(a, 4, 1, "hand pinch");
        const float strength = Number(a[4]);
        if (strength < 0 || strength > 1) Fail("a pinch strength is from 0 to 1, got '" + a[4] + "'");
        e.value = strength;
    } else if (what == "pose") {
        e.kind = Kind::HandPose;
        Vector3 euler;
        PoseArgs(a, 4, "hand pose", e.position, euler);
        e.rotation = Quat::Euler(euler);
    } else if (what == "tips") {
        e.kind = Kind::HandTips;
        // Of the six numbers, the first three fill position and the other three thumbTip;
        // ApplyHand passes them on in that order.
        Arity(a, 4, 6, "hand tips");
        e.position = Vec3At(a, 4);
        e.thumbTip = Vec3At(a, 7);
    } else {
        e.kind = Kind::HandTrack;
        if (what != "on" && what != "off") Fail("expected on, off, pinch, pose or tips, got '" + a[3] + "'");
        Arity(a, 4, 0, "hand " + what);
        e.flag = what == "on";
    }
}

// a[0] is the frame, a[1] the command.
RecordedEvent ParseCommand(const std::vector<std::string>& a) {
    // Only the fields that the command uses are filled in; the rest keep their defaults. ParseLine
    // has made sure that a[1] exists, and sets the frame and line number afterwards.
    RecordedEvent e;
    const std::string cmd = Lower(a[1]);
    auto target = [&]() {
        NeedArgs(a, 3, "head, left or right");
        return DeviceIndex(a[2]);
    };
    auto one = [&]() -> const std::string& {
        Arity(a, 2, 1, cmd);
        return a[2];
    };
    if (cmd == "rig")
        e.kind = Kind::Rig, e.family = Family(one());
    else if (cmd == "runtime")
        e.kind = Kind::Runtime, e.text = one();
    else if (cmd == "refresh") {
        e.kind = Kind::Refresh;
        e.value = Number(one());
        if (std::get<float>(e.value) < 0) Fail("a refresh rate is 0 Hz or more");
    } else if (cmd == "name")
        e.kind = Kind::Name, e.target = target(), Arity(a, 3, 1, cmd), e.text = a[3];
    else if (cmd == "connect")
        e.kind = Kind::Connect, e.target = target(), Arity(a, 3, 0, cmd);
    else if (cmd == "disconnect")
        e.kind = Kind::Disconnect, e.target = target(), Arity(a, 3, 0, cmd);
    else if (cmd == "active")
        e.kind = Kind::Active, e.flag = OnOff(one());
    else if (cmd == "presence")
        e.kind = Kind::Presence, e.flag = OnOff(one());
    else if (cmd == "body")
        e.kind = Kind::Body, e.flag = OnOff(one());
    else if (cmd == "focus")
        e.kind = Kind::Focus, e.flag = OnOff(one());
    else if (cmd == "origin") {
        e.kind = Kind::Origin;
        const std::string w = Lower(one());
        if (w != "accept" && w != "refuse") Fail("expected accept or refuse, got '" + a[2] + "'");
        e.flag = w == "accept";
    } else if (cmd == "feature") {
        e.kind = Kind::Feature;
        e.target = target();
        NeedArgs(a, 4, "a feature name");
        const auto [name, type] = Usage(a[3]);
        e.text = name;
        e.value = FeatureArgs(a, type, a[3]);
    } else if (cmd == "pose" || cmd == "velocity") {
        e.kind = cmd == "pose" ? Kind::Pose : Kind::Velocity;
        e.target = target();
        Vector3 euler;
        // Both commands share the 3-or-6 form; the optional second triple holds Euler angles for a
        // pose and goes to angular for a velocity.
        PoseArgs(a, 3, cmd, e.position, cmd == "pose" ? euler : e.angular);
        e.rotation = Quat::Euler(euler);
    } else if (cmd == "foot") {
        e.kind = Kind::Foot;
        NeedArgs(a, 3, "left or right");
        e.target = Side(a[2]);
        Vector3 euler;
        PoseArgs(a, 3, cmd, e.position, euler);
        e.rotation = Quat::Euler(euler);
    } else if (cmd == "hand")
        HandArgs(a, e);
    else if (cmd == "key") {
        e.kind = Kind::Key;
        Arity(a, 2, 2, cmd);
        const std::string dir = Lower(a[2]);
        if (dir != "down" && dir != "up") Fail("expected down or up, got '" + a[2] + "'");
        e.flag = dir == "down";
        const auto key = KeyFromName(a[3]);
        if (!key) Fail("unknown key '" + a[3] + "'");
        e.key = *key;
    } else if (cmd == "mouse") {
        NeedArgs(a, 3, "move, position, scroll or button");
        const std::string what = Lower(a[2]);
        if (what == "button") {
            e.kind = Kind::MouseButton;
            Arity(a, 3, 2, "mouse button");
            const auto b = MouseButtonFromName(a[3]);
            if (!b) Fail("unknown mouse button '" + a[3] + "'");
            e.button = *b;
            const std::string dir = Lower(a[4]);
            if (dir != "down" && dir != "up") Fail("expected down or up, got '" + a[4] + "'");
            e.flag = dir == "down";
        } else {
            if (what == "move")
                e.kind = Kind::MouseMove;
            else if (what == "position")
                e.kind = Kind::MousePosition;
            else if (what == "scroll")
                e.kind = Kind::MouseScroll;
            else
                Fail("unknown mouse command '" + a[2] + "'");
            Arity(a, 3, 2, "mouse " + what);
            // The two mouse numbers travel in x and y; playback cuts the vector back to 2D.
            e.position = Vector3(Number(a[3]), Number(a[4]), 0.0f);
        }
    } else if (cmd == "end")
        e.kind = Kind::End, Arity(a, 2, 0, cmd);
    else
        Fail("unknown command '" + a[1] + "'");
    return e;
}

}  // namespace

class RecordedInputParser {
public:
    // On failure the result carries no input but the 1-based line number and a message; on success
    // the number is 0. Blank and comment lines count too, so the number matches what a text editor
    // shows.
    static RecordedInputResult Parse(const std::string& text) {
        RecordedInput input;
        std::istringstream in(text);
        std::string line;
        int number = 0;
        try {
            while (std::getline(in, line)) {
                ++number;
                ParseLine(line, number, input);
            }
        } catch (const LineError& e) {
            return {std::nullopt, number, "line " + std::to_string(number) + ": " + e.message};
        }
        return {input, 0, {}};
    }

private:
    static void ParseLine(const std::string& line, int number, RecordedInput& input) {
        const std::vector<std::string> words = Split(line);
        if (words.empty() || words[0][0] == '#') return;
        const int frame = Frame(words[0]);
        if (words.size() < 2) Fail("missing command after the frame number");
        // Equal frames are fine and keep their line order. A frame that goes back must be refused
        // because PlayFrame walks the list with a single index: an event for a frame already
        // played would never match and would hold up the events after it.
        if (!input.events_.empty() && frame < input.events_.back().frame)
            Fail("frame " + std::to_string(frame) + " comes before frame " +
                 std::to_string(input.events_.back().frame) + " of an earlier line");
        RecordedEvent e = ParseCommand(words);
        e.frame = frame;
        e.line = number;
        input.events_.push_back(e);
        // The last frame plus one: events at frames 0 and 10 give a length of 11. An "end" line
        // has no effect of its own but counts here, so "600 end" stretches the playback to 601
        // frames.
        input.length_ = std::max(input.length_, frame + 1);
    }
};

// Text without events parses successfully here; it is Load that refuses it.
RecordedInputResult RecordedInput::FromText(const std::string& text) {
    return RecordedInputParser::Parse(text);
}

RecordedInputResult RecordedInput::Load(const std::string& path) {
    std::vector<uint8_t> bytes;
    const FileReadResult read = ReadRegularFile(path, std::numeric_limits<size_t>::max(), bytes);
    if (read.status == FileReadResult::Status::CannotOpen)
        return {std::nullopt, 0, path + ": cannot be read"};
    if (!read.Ok()) return {std::nullopt, 0, path + ": " + read.Reason()};
    RecordedInputResult result = FromText(std::string(bytes.begin(), bytes.end()));
    if (!result.Ok()) {
        result.message = path + ": " + result.message;
        return result;
    }
    // A file that plays nothing is a mistake (a wrong path, an emptied recording), not a run of no frames.
    if (result.input->Events().empty())
        return {std::nullopt, 0, path + ": no frame to play (the file holds no event line)"};
    return result;
}

// ---- Playback ----------------------------------------------------------------------------------

InputDevice RecordedInputPlayer::Target(int index) {
    static const XRNode nodes[] = {XRNode::Head, XRNode::LeftHand, XRNode::RightHand};
    // An Id of 0 means no device yet. The lookup repeats on later calls until it finds one and
    // then keeps it, so a recording without a rig line can drive devices that already exist, or
    // that appear midway.
    if (devices_[index].Id() == 0) devices_[index] = InputDevices::GetDeviceAtXRNode(nodes[index]);
    return devices_[index];
}

// Returns false when the SimulatedXR call reports failure, which Apply turns into a warning.
// Adding or removing a hand always counts as success.
bool RecordedInputPlayer::ApplyHand(const RecordedEvent& e) {
    const HandSide side = e.target == 0 ? HandSide::Left : HandSide::Right;
    switch (e.kind) {
        case Kind::HandTrack:
            if (e.flag)
                SimulatedXR::AddHand(side);
            else
                SimulatedXR::RemoveHand(side);
            return true;
        case Kind::HandPinch:
            return SimulatedXR::SetHandPinch(side, std::get<float>(e.value));
        case Kind::HandPose:
            return SimulatedXR::SetHandPose(side, e.position, e.rotation);
        // Apply sends only the four hand kinds here, so the default is HandTips.
        default:
            return SimulatedXR::SetFingerTips(side, e.position, e.thumbTip);
    }
}

void RecordedInputPlayer::Apply(const RecordedEvent& e, World& world) {
    const bool needsDevice = e.kind == Kind::Name || e.kind == Kind::Connect || e.kind == Kind::Disconnect ||
                             e.kind == Kind::Presence || e.kind == Kind::Feature || e.kind == Kind::Pose ||
                             e.kind == Kind::Velocity;
    // Presence takes no target word and goes to the head device, index 0. Kinds that need no
    // device get a default-constructed one, which their cases below do not use.
    const InputDevice device = needsDevice ? Target(e.kind == Kind::Presence ? 0 : e.target) : InputDevice();
    if (needsDevice && device.Id() == 0) {
        static const char* names[] = {"head", "left", "right"};
        Debug::LogWarning("Recorded input line " + std::to_string(e.line) + ": no " + names[e.target] +
                          " device to drive; add a rig line first.");
        // The event is dropped, but playback goes on with the next one.
        return;
    }
    switch (e.kind) {
        case Kind::Rig: {
            // Reset comes before the new rig is created, and all three cached handles are replaced
            // so that later lines drive the new devices and not the ones cached earlier.
            SimulatedXR::Reset();
            const SimulatedRig rig = SimulatedXR::CreateRig(e.family);
            devices_[0] = rig.head;
            devices_[1] = rig.left;
            devices_[2] = rig.right;
            break;
        }
        case Kind::Runtime:
            SimulatedXR::SetLoadedDeviceName(e.text);
            break;
        case Kind::Refresh:
            SimulatedXR::SetRefreshRate(std::get<float>(e.value));
            break;
        case Kind::Name:
            SimulatedXR::SetName(device, e.text);
            break;
        case Kind::Connect:
            SimulatedXR::Connect(device);
            break;
        case Kind::Disconnect:
            SimulatedXR::Disconnect(device);
            break;
        case Kind::Active:
            SimulatedXR::SetDeviceActive(e.flag);
            break;
        case Kind::Presence:
            SimulatedXR::SetFeature(device, CommonUsages::userPresence, e.flag);
            break;
        case Kind::Origin: {
            std::vector<XRInputSubsystem> subsystems;
            SubsystemManager::GetInputSubsystems(subsystems);
            // The flag means accept while the call takes refuse, hence the negation; it is applied
            // to every input subsystem in the list.
            for (const XRInputSubsystem& s : subsystems) SimulatedXR::RefuseTrackingOrigin(s, !e.flag);
            break;
        }
        case Kind::Feature:
            SimulatedXR::SetFeature(device, e.text, e.value);
            break;
        case Kind::Pose:
            SimulatedXR::SetPose(device, e.position, e.rotation);
            break;
        case Kind::Velocity:
            SimulatedXR::SetVelocity(device, e.position, e.angular);
            break;
        case Kind::Body:
            SimulatedXR::SetBodyTracking(e.flag);
            break;
        case Kind::Foot:
            SimulatedXR::SetFootPose(e.target == 0 ? FootSide::Left : FootSide::Right, e.position,
                                     e.rotation);
            break;
        case Kind::HandTrack:
        case Kind::HandPinch:
        case Kind::HandPose:
        case Kind::HandTips:
            if (!ApplyHand(e))
                Debug::LogWarning("Recorded input line " + std::to_string(e.line) + ": no tracked " +
                                  (e.target == 0 ? "left" : "right") +
                                  " hand to drive; add a hand line first.");
            break;
        case Kind::Key:
            SimulatedInput::SetKey(e.key, e.flag);
            break;
        case Kind::MouseMove:
            SimulatedInput::MoveMouse(Vector2(e.position));
            break;
        case Kind::MousePosition:
            SimulatedInput::SetMousePosition(Vector2(e.position));
            break;
        case Kind::MouseScroll:
            SimulatedInput::Scroll(Vector2(e.position));
            break;
        case Kind::MouseButton:
            SimulatedInput::SetMouseButton(e.button, e.flag);
            break;
        case Kind::Focus:
            world.SetFocus(e.flag);
            break;
        case Kind::End:
            break;
    }
}

}  // namespace engine
