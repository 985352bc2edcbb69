#pragma once

#include <memory>

#include "engine/core/Fresh.h"
#include "engine/math/Color.h"
#include "game/grab/GrabbableEvents.h"

namespace engine {
class LineRenderer;
class Material;
}  // namespace engine

namespace Tarn {

// A pen. While held it probes a little ahead of its tip after every physics step and lays a line flat
// on the surface it touches, thicker the harder it is pressed in. Lifting the tip ends the stroke.
// The lines stay in the scene, all under one "MarkerLineHolder".
class Marker : public GrabbableEvents {
public:
    std::shared_ptr<engine::Material> DrawMaterial;
    engine::Color DrawColor{1.0f, 0.0f, 0.0f, 1.0f};
    float LineWidth = 0.02f;
    // The tip: the probe runs along its up axis.
    engine::Ref<engine::Transform> RaycastStart;
    int DrawingLayers = 0;
    float RaycastLength = 0.01f;
    float MinDrawDistance = 0.02f;
    // The largest width change between points that still extends the current line.
    float ReuseTolerance = 0.001f;

    void OnGrab(Grabber* grabber) override;
    void OnRelease() override;

    bool Drawing() const { return state_->drawRoutine.IsRunning(); }
    engine::Transform* LineHolder() const { return state_->lineHolder.Get(); }

private:
    engine::Routine MarkerDrawRoutine();
    void DrawPass();
    void DrawTo(const engine::Vector3& point, const engine::Quaternion& rotation, float width,
                const engine::Color& color);
    engine::Vector3 InitDrawLine(const engine::Vector3& from, const engine::Vector3& to, float width,
                                 const engine::Color& color, const engine::Quaternion& rotation);
    engine::LineRenderer* NewLine(const engine::Vector3& from, const engine::Vector3& to, float width,
                                  const engine::Color& color, const engine::Quaternion& rotation);

    struct State {
        bool startNewLine = true;
        engine::Vector3 lastDrawPoint{0.0f};
        engine::Ref<engine::LineRenderer> currentLine;
        engine::Ref<engine::Transform> lineHolder;
        engine::Ref<engine::Transform> lineObject;
        engine::Coroutine drawRoutine;
        float lastWidth = 0.0f;
        int reuseCount = 0;
        bool warnedNoTip = false;
    };
    engine::Fresh<State> state_;
};

}  // namespace Tarn
