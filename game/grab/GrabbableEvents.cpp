/*
 * Supplies the working part of the callback base and the relay that turns one hand's input into
 * calls on the components reacting to a held object. A relay reads the hand's values once, fixes
 * the list of receivers, then works through ten callbacks for each receiver in turn. A callback
 * may destroy a receiver or end the hold, so both are tested again before each call.
 */
#include "game/grab/GrabbableEvents.h"

#include "engine/core/StackCopy.h"
#include "game/grab/Grabbable.h"
#include "game/grab/Grabber.h"
#include "game/input/InputBridge.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(GrabbableEvents);

// A subclass that overrides this has to call it, or grabbable and input stay unset.
void GrabbableEvents::Awake() {
    grabbable = GetComponent<Grabbable>();
    input = InputBridge::Instance();
}

void GrabbableEvents::OnGrab(Grabber* grabber) {
    holdingGrabber = grabber;
}

namespace {

// One hand's values as the bridge left them this frame.
struct HandInput {
    float grip, trigger;
    bool triggerUp, triggerDown;
    bool button1, button1Down, button1Up;
    bool button2, button2Down, button2Up;
};

// The values fill HandInput by position, so both lists must keep its field order: the up edge
// comes before the down edge for the trigger, but after it for the buttons.
HandInput ReadHand(const InputBridge& in, bool right) {
    if (right)
        return {in.RightGrip,   in.RightTrigger, in.RightTriggerUp, in.RightTriggerDown, in.AButton,
                in.AButtonDown, in.AButtonUp,    in.BButton,        in.BButtonDown,      in.BButtonUp};
    return {in.LeftGrip,    in.LeftTrigger, in.LeftTriggerUp, in.LeftTriggerDown, in.XButton,
            in.XButtonDown, in.XButtonUp,   in.YButton,       in.YButtonDown,     in.YButtonUp};
}

}  // namespace

void RelayHandInput(const std::vector<Ref<GrabbableEvents>>& receivers, ControllerHand hand,
                    const InputBridge& input, const std::function<bool()>& stillHeld) {
    if (receivers.empty() || hand == ControllerHand::None) return;
    const HandInput v = ReadHand(input, hand == ControllerHand::Right);
    // Each callback may change the receivers or drop the object: walk a copy, and look again
    // before every call.
    const engine::StackCopy<Ref<GrabbableEvents>, 8> copy(receivers);
    auto live = [&](const Ref<GrabbableEvents>& r) { return r && (!stillHeld || stillHeld()); };
    using Call = std::function<void(GrabbableEvents&)>;
    // Grip and trigger go out on each relay, also at 0; the other eight look at their flag inside
    // the call.
    const Call calls[] = {
        [&](GrabbableEvents& e) { e.OnGrip(v.grip); },
        [&](GrabbableEvents& e) { e.OnTrigger(v.trigger); },
        [&](GrabbableEvents& e) {
            if (v.triggerUp) e.OnTriggerUp();
        },
        [&](GrabbableEvents& e) {
            if (v.triggerDown) e.OnTriggerDown();
        },
        [&](GrabbableEvents& e) {
            if (v.button1) e.OnButton1();
        },
        [&](GrabbableEvents& e) {
            if (v.button1Down) e.OnButton1Down();
        },
        [&](GrabbableEvents& e) {
            if (v.button1Up) e.OnButton1Up();
        },
        [&](GrabbableEvents& e) {
            if (v.button2) e.OnButton2();
        },
        [&](GrabbableEvents& e) {
            if (v.button2Down) e.OnButton2Down();
        },
        [&](GrabbableEvents& e) {
            if (v.button2Up) e.OnButton2Up();
        },
    };
    for (const Ref<GrabbableEvents>& r : copy) {
        for (const Call& call : calls) {
            if (!live(r)) {
                // A dead receiver and a lost hold both lead here, as live tests the receiver
                // first. A lost hold ends the relay for everyone; a dead receiver only loses its
                // remaining calls.
                if (stillHeld && !stillHeld()) return;
                break;
            }
            call(*r);
        }
    }
}

}  // namespace Tarn
