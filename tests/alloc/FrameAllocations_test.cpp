// Worlds that must run without touching the heap once warm: a headset frame has no room for the hitches
// of the allocator. A count, not a time, so it belongs in the suite.
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/input/InputAction.h"
#include "scenes/sandbox/SandboxDirector.h"
#include "scenes/sandbox/SandboxHandLogger.h"
#include "scenes/sandbox/SandboxPlayerLogger.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ChaseArena.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 300;

// Builds its world in the current one and returns what runs before each frame's step. A scene joins
// the test with one more line in kSteadyWorlds.
struct SteadyWorld {
    const char* name;
    std::function<std::function<void()>()> build;
};

void PrintTo(const SteadyWorld& world, std::ostream* out) {
    *out << world.name;
}

// What game code reads from the XR layer every frame: device lists, features with long names, nodes,
// and actions bound to controls, which run their phases as the controls change.
struct XRReader : Behaviour {
    std::vector<InputDevice> devices;
    InputAction click{"RightThumbstickClick", InputActionType::Button,
                      "<XRController>{RightHand}/primary2DAxisClick"};
    InputAction stick{"RightThumbstickAxis", InputActionType::Value,
                      "<XRController>{RightHand}/primary2DAxis"};
    int edges = 0;

    void Awake() override {
        click.Enable();
        stick.Enable();
    }
    void Update() override {
        if (stick.WasPerformedThisFrame()) ++edges;
        InputDevices::GetDevices(devices);
        for (const InputDevice& d : devices) {
            bool clicked = false;
            Vector3 position(0.0f);
            d.TryGetFeatureValue(CommonUsages::primary2DAxisClick, clicked);
            d.TryGetFeatureValue(CommonUsages::deviceAngularVelocity, position);
        }
        InputDevices::GetDevicesWithCharacteristics(InputDeviceCharacteristics::Controller, devices);
        if (InputDevices::GetDeviceAtXRNode(XRNode::LeftHand).IsValid() && click.WasPressedThisFrame())
            ++edges;
    }
};

const SteadyWorld kSteadyWorlds[] = {
    {"Sandbox",
     [] {
         const SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
         World::Current().LoadSceneNow("Sandbox");
         // The room's demo script and its timed log lines go: a log line is text made on purpose, and
         // the script quits after two seconds.
         for (auto* c : FindObjectsOfType<SandboxDirector>()) DestroyImmediate(c);
         for (auto* c : FindObjectsOfType<SandboxHandLogger>()) DestroyImmediate(c);
         for (auto* c : FindObjectsOfType<SandboxPlayerLogger>()) DestroyImmediate(c);
         auto frame = std::make_shared<int>(0);
         // The head sways and the right stick rests: what a player standing in the room gives.
         return [rig, frame] {
             const int f = ++*frame;
             SimulatedXR::SetPose(rig.head, Vector3(0.02f * std::sin(f * 0.05f), 1.7f, 0.0f),
                                  Quaternion(1, 0, 0, 0));
         };
     }},
    {"NavigationChase50",
     [] {
         auto arena = std::make_shared<ChaseArena>();
         EXPECT_TRUE(arena->Build(50));
         return [arena] { arena->Frame(1.0f / 90.0f); };
     }},
    {"XRDevicesAndActions",
     [] {
         const SimulatedRig rig = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
         GameObject::Create("Reader")->AddComponent<XRReader>();
         auto frame = std::make_shared<int>(0);
         return [rig, frame] {
             const int f = ++*frame;
             SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxisClick, f % 20 < 10);
             SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxis,
                                     Vector2(std::sin(f * 0.1f), 0.5f));
             SimulatedXR::SetPose(rig.left, Vector3(0.2f, 1.0f, 0.1f * (f % 7)), Quaternion(1, 0, 0, 0));
         };
     }},
};

class FrameAllocationsTest : public WorldTest, public testing::WithParamInterface<SteadyWorld> {};

TEST_P(FrameAllocationsTest, SteadyFramesAllocateNothing) {
    const std::function<void()> beforeFrame = GetParam().build();
    for (int i = 0; i < kWarmUpFrames; ++i) {
        beforeFrame();
        Step();
    }
    std::vector<int64_t> perFrame;
    perFrame.reserve(kMeasuredFrames);
    AllocationCounter total;
    for (int i = 0; i < kMeasuredFrames; ++i) {
        AllocationCounter frame;
        beforeFrame();
        Step();
        perFrame.push_back(frame.Allocations());
    }
    const int64_t allocations = total.Allocations();
    std::string frames;
    for (int i = 0; i < kMeasuredFrames && frames.size() < 200; ++i)
        if (perFrame[i] > 0) frames += " " + std::to_string(i) + ":" + std::to_string(perFrame[i]);
    EXPECT_EQ(allocations, 0) << "allocations in frames (frame:count):" << frames;
}

INSTANTIATE_TEST_SUITE_P(Worlds, FrameAllocationsTest, testing::ValuesIn(kSteadyWorlds),
                         [](const testing::TestParamInfo<SteadyWorld>& info) { return info.param.name; });

}  // namespace
}  // namespace tarn::test
