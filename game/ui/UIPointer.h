#pragma once

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "game/input/InputTypes.h"

namespace Tarn {

class PointerEvents;
class VRUISystem;

// The visible side of pointing at world-space UI: it hands its own transform to the UI module as its
// hand's pointer, then every frame draws a line towards the module's current hit and a cursor lying on
// the hit surface, scaled by its distance from the viewer.
class UIPointer : public engine::Behaviour {
public:
    ControllerHand ControllerSide = ControllerHand::Right;
    bool AutoUpdateUITransforms = true;
    // Template of the cursor marker; a copy is made under the pointer when it is created.
    engine::Ref<engine::GameObject> cursor;
    // Without an accepted hit: true hides line and cursor, false shows a fixed-length line.
    bool HidePointerIfNoObjectsFound = true;
    float FixedPointerLength = 0.5f;
    // Kept for scenes that set it; the cursor always scales.
    bool CursorScaling = true;
    float CursorMinScale = 0.6f;
    float CursorMaxScale = 6.0f;
    // The fraction of the distance to the hit (or of the fixed length) that the line covers.
    float LineDistanceModifier = 0.8f;
    // Draws through its first two points; the one on the own object unless the scene sets another.
    engine::Ref<engine::LineRenderer> lineRenderer;

    engine::GameObject* CursorInstance() const { return run_->cursorInstance.Get(); }

    virtual void HidePointer();
    virtual void UpdatePointer();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Run {
        engine::Ref<engine::GameObject> cursorInstance;
        engine::Vector3 initialLocalScale{1.0f};
        engine::Ref<VRUISystem> uiSystem;
        engine::Ref<PointerEvents> hitPointerEvents;
    };

    void RegisterWithUISystem();
    // Whether the current hit may show the cursor and line.
    bool AcceptsHit(const engine::RaycastResult& hit);
    void PlaceCursor(const engine::RaycastResult& hit, float distance);
    void DrawLine(float length, bool visible);

    engine::Fresh<Run> run_;
};

}  // namespace Tarn
