#pragma once

#include <functional>
#include <string>

#include "engine/render/LineRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PhysicsRaycaster.h"
#include "game/input/InputBridge.h"
#include "game/input/TrackedDevice.h"
#include "game/ui/PointerEvents.h"
#include "game/ui/UIPointer.h"
#include "game/ui/VRCanvas.h"
#include "game/ui/VRUISystem.h"
#include "tests/engine/ui/UiFixture.h"

namespace tarn::test {

using Tarn::ControllerHand;
using Tarn::PointerEvents;
using Tarn::UIPointer;
using Tarn::VRUISystem;

// Pointer callbacks plus the drag and scroll kinds, in order.
class FullRecorder : public EventRecorder,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler {
public:
    void OnBeginDrag(PointerEventData&) override { events.push_back("begin-drag"); }
    void OnDrag(PointerEventData&) override { events.push_back("drag"); }
    void OnEndDrag(PointerEventData&) override { events.push_back("end-drag"); }
    void OnScroll(PointerEventData&) override { events.push_back("scroll"); }
};

// A simulated rig whose right controller drives a tracked hand at the origin, the real input bridge
// reading it, and builders for pointers and canvases made the way a scene makes them (fields first,
// then the creation steps).
class UiInputTest : public UiTest {
protected:
    UiInputTest() {
        MakeRig();
        bridge = Tarn::InputBridge::Instance();
        bridge->CheckFixedDeltaTime = false;
        hand = Make("RightControllerAnchor");
        hand->AddComponent<Tarn::TrackedDevice>()->Device = Tarn::TrackedDeviceKind::RightController;
    }

    // Runs `make` in build mode, so the components it adds wake only once their fields are set.
    template <class F>
    auto Built(F&& make) {
        world->BeginBuild(world->ActiveScene());
        auto made = make();
        world->EndBuild();
        return made;
    }
    // A module on an "EventSystem" object, set up by `settings` before it wakes.
    VRUISystem* MakeModule(const std::function<void(VRUISystem&)>& settings = {}) {
        return Built([&] {
            GameObject* go = Make("EventSystem");
            go->AddComponent<EventSystem>();
            auto* module = go->AddComponent<VRUISystem>();
            if (settings) settings(*module);
            return module;
        });
    }
    // A pointer with a line, on a child of `parent` (the right hand by default).
    UIPointer* MakePointer(const std::function<void(UIPointer&)>& settings = {},
                           Transform* parent = nullptr) {
        return Built([&] {
            GameObject* go = Make("UIPointer", parent ? parent : &hand->transform());
            go->AddComponent<LineRenderer>();
            auto* pointer = go->AddComponent<UIPointer>();
            if (settings) settings(*pointer);
            return pointer;
        });
    }
    // A panel 2 x 1 m facing the hand, 2 m ahead, with a background that handles nothing.
    Canvas* MakePanel(const std::string& name = "Panel", const Vector3& at = Vector3(0, 0, 2)) {
        Canvas* canvas = MakeCanvas(name, at);
        MakeElement<Image>(name + " Background", canvas->transform(), {0, 0}, {200, 100});
        return canvas;
    }
    // A 40 x 20 unit element carrying a recorder, and a button when asked.
    FullRecorder* MakeTarget(const std::string& name, Canvas& canvas, const Vector2& at,
                             bool button = false) {
        Image* image = MakeElement<Image>(name, canvas.transform(), at, {40, 20});
        if (button) image->gameObject().AddComponent<Button>();
        return image->gameObject().AddComponent<FullRecorder>();
    }

    // Turns the right controller (kept at the origin) towards a world point.
    void Aim(const Vector3& target) {
        SimulatedXR::SetPose(rig.right, Vector3(0.0f), Quat::LookRotation(target));
    }
    // A point on a panel made by MakePanel at its default place, in canvas units from its centre.
    static Vector3 OnPanel(const Vector2& units, float z = 2.0f) {
        return Vector3(units.x * 0.01f, units.y * 0.01f, z);
    }
    void Trigger(float value) { SimulatedXR::SetFeature(rig.right, CommonUsages::trigger, value); }
    void Stick(const Vector2& value) {
        SimulatedXR::SetFeature(rig.right, CommonUsages::primary2DAxis, value);
    }
    // Holds the trigger for `frames` frames, then releases it for one.
    void Click(int frames = 1) {
        Trigger(1.0f);
        Step(frames);
        Trigger(0.0f);
        Step();
    }
    static PointerEventData& Data() { return *VRUISystem::Instance()->EventData(); }
    static GameObject* Hit() { return Data().pointerCurrentRaycast.gameObject.Get(); }

    Tarn::InputBridge* bridge = nullptr;
    GameObject* hand = nullptr;
};

}  // namespace tarn::test
