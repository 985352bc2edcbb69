#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// Records the pointer events an object receives, in order.
class EventRecorder : public Behaviour,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    std::vector<std::string> events;
    int Count(const std::string& e) const {
        int n = 0;
        for (const auto& x : events) n += x == e;
        return n;
    }
    void OnPointerEnter(PointerEventData&) override { events.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { events.push_back("exit"); }
    void OnPointerDown(PointerEventData&) override { events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { events.push_back("click"); }
};

// A one-pointer module that points from its camera's centre, the way a controller ray does, and
// presses like a mouse button: down on the handler under the ray, click if released over it.
class RayPointerModule : public BaseInputModule {
public:
    Ref<Camera> caster;
    bool pressed = false;
    int processCount = 0;
    std::unique_ptr<PointerEventData> data;

    void Process() override {
        ++processCount;
        Camera* cam = caster.Get();
        if (!cam) return;
        if (!data) data = std::make_unique<PointerEventData>(eventSystem());
        data->position = Vector2(cam->PixelWidth() / 2, cam->PixelHeight() / 2);
        eventSystem()->RaycastAll(*data, raycastResultCache);
        data->pointerCurrentRaycast = FindFirstRaycast(raycastResultCache);
        raycastResultCache.clear();
        GameObject* hit = data->pointerCurrentRaycast.gameObject.Get();
        HandlePointerExitAndEnter(*data, hit);
        if (pressed && !wasPressed_) PressDown(hit);
        if (!pressed && wasPressed_) Release(hit);
        wasPressed_ = pressed;
    }

private:
    void PressDown(GameObject* hit) {
        data->pointerPressRaycast = data->pointerCurrentRaycast;
        GameObject* down = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(hit, *data);
        data->pointerPress = down ? down : ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    }
    void Release(GameObject* hit) {
        GameObject* press = data->pointerPress.Get();
        ExecuteEvents::Execute<IPointerUpHandler>(press, *data);
        if (press && ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit) == press)
            ExecuteEvents::Execute<IPointerClickHandler>(press, *data);
        data->pointerPress = nullptr;
    }
    bool wasPressed_ = false;
};

// World-space canvases 2 x 1 m (200 x 100 units at scale 0.01) facing +Z, and a caster camera.
class UiTest : public WorldTest {
protected:
    Canvas* MakeCanvas(const std::string& name, const Vector3& position, int sortingOrder = 0) {
        GameObject* go = Make(name);
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(Vector3(0.01f));
        auto* canvas = go->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        RectTransform::Ensure(*go).sizeDelta = Vector2(200, 100);
        go->AddComponent<GraphicRaycaster>();
        return canvas;
    }
    // An element centred at a local point of its parent, size in canvas units.
    template <class T = Image>
    T* MakeElement(const std::string& name, Transform& parent, const Vector2& at, const Vector2& size) {
        GameObject* go = Make(name, &parent);
        go->transform().SetLocalPosition(Vector3(at, 0.0f));
        RectTransform::Ensure(*go).sizeDelta = size;
        return go->AddComponent<T>();
    }
    // A hidden camera at the origin looking along +Z, as a controller's caster camera is.
    Camera* MakeCaster(const Vector3& at = Vector3(0.0f)) {
        GameObject* go = Make("CameraCaster");
        go->transform().SetPosition(at);
        auto* cam = go->AddComponent<Camera>();
        cam->fieldOfView = 5.0f;
        cam->nearClipPlane = 0.01f;
        cam->SetEnabled(false);
        return cam;
    }
    RayPointerModule* MakeEventSystem(Camera* caster) {
        GameObject* go = Make("EventSystem");
        go->AddComponent<EventSystem>();
        auto* module = go->AddComponent<RayPointerModule>();
        module->caster = caster;
        return module;
    }
    // Points the caster at a world point.
    static void Aim(Camera& cam, const Vector3& target) { cam.transform().LookAt(target); }
};

}  // namespace tarn::test
