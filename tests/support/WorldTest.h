#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/xr/SimulatedXR.h"

namespace tarn::test {
using namespace engine;

struct LogLine {
    LogLevel level;
    std::string text;
};

// Records every log line while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(const std::string& text) const;
    // Lines that contain the fragment, in order.
    std::vector<std::string> Matching(const std::string& fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<LogLine> lines_;
    uint64_t token_;
};

// A preference store of the test's own in a fresh temporary file; the previous location comes back
// afterwards.
class ScopedPrefs {
public:
    ScopedPrefs();
    ~ScopedPrefs();
    ScopedPrefs(const ScopedPrefs&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string dir_, path_, previous_;
    bool hadPrevious_ = false;
};

// A world with a fixed frame step, a fresh preference store, log capture and a seeded random source:
// build objects, step frames, look at the result.
class WorldTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 90.0f;

    WorldTest();
    ~WorldTest() override;
    // The world goes before the derived fixture's members, which its teardown callbacks may still use.
    void TearDown() override { world.reset(); }

    void Step(int frames = 1) { world->StepFrames(frames, kFrame); }
    void StepSeconds(float seconds, float frame = kFrame);
    GameObject* Make(const std::string& name = "GameObject", Transform* parent = nullptr) {
        return GameObject::Create(name, parent);
    }
    // A simulated headset and two controllers of the given family, connected and at rest.
    SimulatedRig& MakeRig(DeviceFamily family = DeviceFamily::OculusQuest) {
        rig = SimulatedXR::CreateRig(family);
        return rig;
    }

    ScopedPrefs prefs;
    LogCapture log;
    std::unique_ptr<World> world;
    SimulatedRig rig;
};

}  // namespace tarn::test
