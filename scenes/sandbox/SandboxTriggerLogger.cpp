/*
 * Polls the input bridge every frame and passes its trigger edges on to VRUtils, so the scene
 * needs both an InputBridge and a VRUtils.
 */
#include "scenes/sandbox/SandboxTriggerLogger.h"

#include "game/input/InputBridge.h"
#include "game/util/VRUtils.h"

TARN_REGISTER_COMPONENT(SandboxTriggerLogger);

void SandboxTriggerLogger::Update() {
    // The bridge runs first in the frame, so these are this frame's edges.
    const Tarn::InputBridge& bridge = *Tarn::InputBridge::Instance();
    const struct {
        bool edge;
        const char* line;
    } edges[] = {
        {bridge.LeftTriggerDown, "[SANDBOX] Left trigger down."},
        {bridge.LeftTriggerUp, "[SANDBOX] Left trigger up."},
        {bridge.RightTriggerDown, "[SANDBOX] Right trigger down."},
        {bridge.RightTriggerUp, "[SANDBOX] Right trigger up."},
    };
    // The flags are tested independently, so two edges in the same frame write two lines.
    for (const auto& e : edges)
        if (e.edge) Tarn::VRUtils::Instance()->Log(e.line);
}
