/*
 * Draws strokes by raycasting from the tip in a coroutine that OnGrab starts and OnRelease stops.
 * Each DrawPass turns a hit into a point, a rotation and a width; DrawTo drops points too close to
 * the last one, and InitDrawLine either extends the current LineRenderer or has NewLine create
 * another. A miss sets startNewLine, so the next hit begins a separate line instead of bridging
 * the gap.
 */
#include "game/props/Marker.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/Format.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(Marker);

namespace {
// The drawn point sits this far back from the surface, toward the marker.
constexpr float kLift = 0.0005f;
// No line holds more than this many extensions, so none passes 100 points.
constexpr int kMaxReuse = 98;
constexpr int kCapVertices = 5;
}  // namespace

void Marker::OnGrab(Grabber* grabber) {
    // A further grab while the routine runs must not start a second one, or both would draw in the
    // same physics step.
    if (!state_->drawRoutine.IsRunning()) state_->drawRoutine = StartCoroutine(MarkerDrawRoutine());
    GrabbableEvents::OnGrab(grabber);
}

void Marker::OnRelease() {
    StopCoroutine(state_->drawRoutine);
    state_->drawRoutine = Coroutine();
    GrabbableEvents::OnRelease();
}

Routine Marker::MarkerDrawRoutine() {
    for (;;) {
        DrawPass();
        co_await WaitForFixedUpdate();
    }
}

void Marker::DrawPass() {
    State& s = *state_;
    Transform* tip = RaycastStart.Get();
    if (!tip) {
        if (!s.warnedNoTip) {
            s.warnedNoTip = true;
            Debug::LogWarning(Format("Marker '{0}': no RaycastStart; nothing is drawn", gameObject().name),
                              this);
        }
        return;
    }
    const Vector3 origin = tip->Position();
    const Vector3 up = tip->Up();
    RaycastHit hit;
    if (!Physics::Raycast(origin, up, hit, RaycastLength, DrawingLayers, QueryTriggerInteraction::Ignore)) {
        s.startNewLine = true;
        return;
    }
    // The share of the probe used up before the hit: with a RaycastLength of 0.01, a hit at 0.0025
    // gives 0.25 and so a width of 0.75 of LineWidth.
    const float d = Vec3::Distance(hit.point, origin) / RaycastLength;
    const Vector3 point = hit.point - up * kLift;
    // The line's own Z points into the surface, so its strip lies flat on it.
    const Quaternion rotation = Quat::FromToRotation(Vector3(0.0f, 0.0f, -1.0f), hit.normal);
    DrawTo(point, rotation, (1.0f - d) * LineWidth, DrawColor);
}

void Marker::DrawTo(const Vector3& point, const Quaternion& rotation, float width, const Color& color) {
    State& s = *state_;
    if (s.startNewLine) {
        s.lastDrawPoint = point;
        InitDrawLine(point, point, width, color, rotation);
        // Cleared after the call, since InitDrawLine reads the flag to force a new line.
        s.startNewLine = false;
    } else if (Vec3::Distance(s.lastDrawPoint, point) > MinDrawDistance) {
        // Passing the last point as the start lets a replacement line join the old one without a
        // gap.
        s.lastDrawPoint = InitDrawLine(s.lastDrawPoint, point, width, DrawColor, rotation);
    }
}

Vector3 Marker::InitDrawLine(const Vector3& from, const Vector3& to, float width, const Color& color,
                             const Quaternion& rotation) {
    State& s = *state_;
    // The width is compared with that of the previous point. With the default tolerance, going
    // from 0.015 to 0.0135 begins a new line, while 0.015 to 0.0145 extends the current one at the
    // width it was created with.
    const bool jump = std::abs(width - s.lastWidth) > ReuseTolerance;
    s.lastWidth = width;
    if (jump || s.reuseCount >= kMaxReuse) {
        s.currentLine = nullptr;
        s.reuseCount = 0;
    } else {
        ++s.reuseCount;
    }
    if (s.startNewLine || !s.currentLine) {
        s.currentLine = NewLine(from, to, width, color, rotation);
    } else {
        LineRenderer& line = *s.currentLine;
        line.widthMultiplier = 1.0f;
        line.SetPositionCount(line.PositionCount() + 1);
        line.SetPosition(line.PositionCount() - 1, to);
    }
    return to;
}

LineRenderer* Marker::NewLine(const Vector3& from, const Vector3& to, float width, const Color& color,
                              const Quaternion& rotation) {
    State& s = *state_;
    GameObject* object = GameObject::Create("DrawLine");
    s.lineObject = &object->transform();
    // Created with the first line and reused afterwards; it is not parented to the marker, so
    // drawn lines do not follow the pen.
    if (!s.lineHolder) s.lineHolder = &GameObject::Create("MarkerLineHolder")->transform();
    object->transform().SetParent(s.lineHolder.Get());
    // The points are in world space, so the position does not shift them, but TransformZ alignment
    // takes the strip's facing from this rotation.
    object->transform().SetPositionAndRotation(to, rotation);
    auto* line = object->AddComponent<LineRenderer>();
    line->startColor = line->endColor = color;
    line->startWidth = line->endWidth = width;
    line->widthCurve = {LineWidthKey{0.0f, width}};
    if (DrawMaterial) line->SetSharedMaterial(DrawMaterial);
    line->numCapVertices = kCapVertices;
    line->alignment = LineAlignment::TransformZ;
    line->useWorldSpace = true;
    line->SetPositions({from, to});
    return line;
}

}  // namespace Tarn
