/*
 * Registers the recording components with their execution orders, and a subsystem that writes a
 * journal line for each engine layer call it receives.
 */
#include "tests/engine/core/Journal.h"

namespace coretest {
TARN_REGISTER_COMPONENT(Recorder);
// Lower numbers run first, so -10 comes before the late recorder's 10 whatever the creation order.
TARN_REGISTER_COMPONENT_ORDER(EarlyRecorder, -10);
TARN_REGISTER_COMPONENT_ORDER(LateRecorder, 10);

// Writes the engine layer hooks into the journal.
class ProbeLayer : public engine::Subsystem {
public:
    explicit ProbeLayer(engine::World&) {}
    ~ProbeLayer() override { Journal::WriteLayer("layer.destroyed"); }
    void FrameBegin() override { Journal::WriteLayer("layer.FrameBegin"); }
    void PhysicsStep(float) override { Journal::WriteLayer("layer.PhysicsStep"); }
    void InputUpdate() override { Journal::WriteLayer("layer.InputUpdate"); }
    void NavigationUpdate(float) override { Journal::WriteLayer("layer.NavigationUpdate"); }
    void AnimationUpdate(float) override { Journal::WriteLayer("layer.AnimationUpdate"); }
    void LateFrame() override { Journal::WriteLayer("layer.LateFrame"); }
    void Render() override { Journal::WriteLayer("layer.Render"); }
    void FrameEnd() override { Journal::WriteLayer("layer.FrameEnd"); }
};
// Registration alone adds the probe to a world; its lines are dropped unless a JournalScope was
// opened with layers.
TARN_REGISTER_SUBSYSTEM(ProbeLayer, 1000);
}  // namespace coretest
