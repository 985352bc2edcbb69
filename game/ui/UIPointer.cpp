/*
 * Draws the pointer's line and cursor from the hit that VRUISystem keeps in its pointer record; no
 * ray is cast here. Awake makes the cursor copy and finds the module, OnEnable registers this
 * transform with it, and Update then reads the latest hit. Each frame ends either with the line
 * drawn to the hit, plus the cursor if there is one, or in HidePointer.
 */
#include "game/ui/UIPointer.h"

#include <typeinfo>

#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"
#include "game/ui/PointerEvents.h"
#include "game/ui/VRUISystem.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(UIPointer);

void UIPointer::Awake() {
    if (GameObject* original = cursor.Get()) {
        GameObject* copy = Instantiate(*original, &transform(), /*worldPositionStays=*/true);
        run_->cursorInstance = copy;
        run_->initialLocalScale = transform().LocalScale();
    }
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    // Must be set before OnEnable, which registers through it.
    run_->uiSystem = VRUISystem::Instance();
}

void UIPointer::OnEnable() {
    RegisterWithUISystem();
}

void UIPointer::Update() {
    UpdatePointer();
}

void UIPointer::RegisterWithUISystem() {
    VRUISystem* ui = run_->uiSystem.Get();
    if (!ui) return;
    // The transform is stored before UpdateControllerHand is called, because that call hangs the
    // ray camera under whatever transform is stored for the hand.
    if (AutoUpdateUITransforms) {
        if (ControllerSide == ControllerHand::Right)
            ui->RightPointerTransform = &transform();
        else if (ControllerSide == ControllerHand::Left)
            ui->LeftPointerTransform = &transform();
    }
    // The pointer enabled last decides which hand points.
    ui->UpdateControllerHand(ControllerSide);
}

void UIPointer::UpdatePointer() {
    const VRUISystem* ui = run_->uiSystem.Get();
    const PointerEventData* data = ui ? ui->EventData() : nullptr;
    if (!data || !data->pointerCurrentRaycast.gameObject) {
        HidePointer();
        return;
    }
    const RaycastResult& hit = data->pointerCurrentRaycast;
    // The hit is only tested when there is a cursor; without one, the line is drawn for any hit
    // object.
    if (run_->cursorInstance && !AcceptsHit(hit)) {
        HidePointer();
        return;
    }
    const float distance = Vec3::Distance(transform().Position(), hit.worldPosition);
    if (run_->cursorInstance) PlaceCursor(hit, distance);
    DrawLine(distance * LineDistanceModifier, hit.distance > 0.0f);
}

bool UIPointer::AcceptsHit(const RaycastResult& hit) {
    const BaseRaycaster* caster = hit.module.Get();
    // Only a canvas's own graphic raycaster counts as a UI hit; anything else is a physics hit.
    const bool canvasHit = caster && typeid(*caster) == typeid(GraphicRaycaster);
    // A PointerEvents on the hit object decides first, so its MaxDistance limits canvas hits too.
    // Without one, only canvas hits are accepted.
    PointerEvents* events = hit.gameObject->GetComponent<PointerEvents>();
    run_->hitPointerEvents = events;
    if (events) return !(hit.distance > events->MaxDistance);
    return canvasHit;
}

void UIPointer::PlaceCursor(const RaycastResult& hit, float distance) {
    GameObject& cursorObject = *run_->cursorInstance;
    Transform& t = cursorObject.transform();
    // Pulled back slightly along the pointer so the cursor does not sit exactly in the hit
    // surface.
    t.SetLocalPosition(Vector3(0.0f, 0.0f, distance - 0.0001f));
    t.SetRotation(Quat::FromToRotation(Vector3(0.0f, 0.0f, 1.0f), hit.worldNormal));
    if (const Camera* eye = Camera::Main()) {
        // Measured after the cursor has been placed. With the defaults, a viewer distance of 0.3
        // scales by 0.6, 2 by 2, and 10 by 6.
        const float s = Mathf::Clamp(Vec3::Distance(eye->transform().Position(), t.Position()),
                                     CursorMinScale, CursorMaxScale);
        t.SetLocalScale(run_->initialLocalScale * s);
    }
    cursorObject.SetActive(hit.distance > 0.0f);
}

void UIPointer::DrawLine(float length, bool visible) {
    LineRenderer* line = lineRenderer.Get();
    if (!line) return;
    // With local points the line follows its object by itself, and only the length needs updating.
    line->useWorldSpace = false;
    if (line->PositionCount() < 2) line->SetPositionCount(2);
    line->SetPosition(0, Vector3(0.0f));
    line->SetPosition(1, Vector3(0.0f, 0.0f, length));
    line->SetEnabled(visible);
}

void UIPointer::HidePointer() {
    if (GameObject* c = run_->cursorInstance.Get()) c->SetActive(false);
    if (HidePointerIfNoObjectsFound) {
        if (LineRenderer* line = lineRenderer.Get()) line->SetEnabled(false);
        return;
    }
    DrawLine(FixedPointerLength * LineDistanceModifier, true);
}

}  // namespace Tarn
