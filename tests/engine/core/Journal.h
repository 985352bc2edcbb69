#pragma once

#include <string>
#include <vector>

#include "engine/core/World.h"

namespace coretest {

// What the recording components and the probe layer saw, in order; off unless a test opens it.
struct Journal {
    static std::vector<std::string>*& Active() {
        static std::vector<std::string>* active = nullptr;
        return active;
    }
    static void Write(const std::string& line) {
        if (Active()) Active()->push_back(line);
    }
    // The probe layer writes too only when a test asks for it.
    static bool& WithLayers() {
        static bool with = false;
        return with;
    }
    static void WriteLayer(const std::string& line) {
        if (WithLayers()) Write(line);
    }
};

// Opens the journal for one test.
class JournalScope {
public:
    explicit JournalScope(bool withLayers = false) {
        Journal::Active() = &lines;
        Journal::WithLayers() = withLayers;
    }
    ~JournalScope() {
        Journal::Active() = nullptr;
        Journal::WithLayers() = false;
    }
    JournalScope(const JournalScope&) = delete;
    std::vector<std::string> lines;
};

// Writes "<Name>.<Call>" for every lifecycle call, Name being the object's name.
class Recorder : public engine::Behaviour {
public:
    int setting = 0;  // set by builders; Awake reports what it saw
    void Awake() override { Note("Awake:" + std::to_string(setting)); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

protected:
    void Note(const std::string& call) const { Journal::Write(gameObject().name + "." + call); }
};

// The same, with an early and a late place in the execution order.
class EarlyRecorder : public Recorder {
public:
    void Update() override { Recorder::Update(); }
};
class LateRecorder : public Recorder {
public:
    void Update() override { Recorder::Update(); }
};

}  // namespace coretest
