#pragma once

#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/input/InputAction.h"
#include "engine/render/Camera.h"
#include "engine/ui/BaseInputModule.h"
#include "engine/ui/Canvas.h"
#include "game/input/InputTypes.h"

namespace Tarn {

// The UI input module for a player who points with a controller: a hidden caster camera rides on the
// pointing hand's pointer transform and is every canvas's event camera, so UI raycasts run along the
// hand's forward axis. Each frame it hovers, drags and scrolls, and turns the press input into press,
// hold and release with click, all through one pointer record.
class VRUISystem : public engine::BaseInputModule {
public:
    // The scene's module: the stored one, else one found in the scene, else a new one on the current
    // event system's object (on a new "EventSystem" object when there is none).
    static VRUISystem* Instance();

    ControllerHand SelectedHand = ControllerHand::Right;
    engine::Ref<engine::Transform> LeftPointerTransform;
    engine::Ref<engine::Transform> RightPointerTransform;
    // Any one of these presses.
    std::vector<ControllerBinding> ControllerInput{ControllerBinding::RightTrigger};
    // Presses only at full travel (a value of exactly 1).
    engine::InputActionReference UIInputAction;
    bool AddPhysicsRaycaster = false;
    int PhysicsRaycasterEventMask = 0;
    bool RightThumbstickScroll = true;
    engine::Ref<engine::GameObject> PressingObject;
    engine::Ref<engine::GameObject> DraggingObject;
    engine::Ref<engine::GameObject> ReleasingObject;

    // The module's one pointer; none until InitPointer has run.
    engine::PointerEventData* EventData() const { return eventData_.value.get(); }
    engine::Camera* CameraCaster() const { return cameraCaster_->Get(); }

    // One frame of UI processing.
    void DoProcess();

    virtual void ClearAll();
    virtual void SetDraggingObject(engine::GameObject* dragging);
    virtual void Press();
    virtual void SetPressingObject(engine::GameObject* pressing);
    virtual void PressDown();
    virtual void AssignCameraToAllCanvases(engine::Camera* camera);
    // False only while the caster exists and it or a parent is inactive.
    virtual bool CameraCasterReady() const;
    virtual void Release();
    // Puts the caster camera on that hand's pointer transform; a hand without one keeps it in place.
    virtual void UpdateControllerHand(ControllerHand hand);
    // Whether the UI press input is down this frame.
    virtual bool InputReady() const;
    virtual void AddCanvasToCamera(engine::Canvas* canvas, engine::Camera* camera);
    virtual void SetReleasingObject(engine::GameObject* releasing);
    virtual void AddCanvas(engine::Canvas* canvas);

protected:
    void Awake() override;
    void Start() override;
    void Process() override;
    virtual void InitPointer();

private:
    void EnsureCameraCaster();
    engine::Vector2 CasterPixelCentre() const;
    void RaiseScroll();
    void PressUnderPointer();

    engine::Fresh<std::unique_ptr<engine::PointerEventData>> eventData_;
    engine::Fresh<engine::Ref<engine::Camera>> cameraCaster_;
    engine::Fresh<bool> casterMade_;
    engine::Fresh<bool> uiPressed_;
    engine::Fresh<bool> uiPressedLastFrame_;
};

}  // namespace Tarn
