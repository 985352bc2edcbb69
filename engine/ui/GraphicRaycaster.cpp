/*
 * Turns a pointer position or a world ray into hits on the graphics of the canvas on the same
 * object. The pointer overload builds a ray from the canvas's camera, hands it to the ray overload
 * and then stamps the screen position on the new hits. The ray overload takes the canvas's draw
 * order and tests each graphic in turn: first the raycast flags, then the plane, then the
 * graphic's own shape. Hits are appended to the caller's list, front-most graphic first.
 */
#include "engine/ui/GraphicRaycaster.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {
// Where the ray meets the graphic's plane, or false when it runs parallel, starts past it, or
// (if asked) meets it from behind.
bool HitPlane(const Ray& ray, const Graphic& graphic, bool ignoreReversed, float& distance) {
    const Transform& t = graphic.transform();
    const Vector3 forward = t.Forward();
    // Positive when the ray runs the same way as the graphic's forward axis, which is how its
    // front is seen. With forward (0,0,1), the plane at z = 5 and a ray from the origin along
    // (0,0,1), along is 1 and distance is 5.
    const float along = Vec3::Dot(ray.direction, forward);
    if (ignoreReversed && along <= 0.0f) return false;
    // A ray nearly parallel to the plane would divide by almost zero below.
    if (std::fabs(along) < 1e-6f) return false;
    distance = Vec3::Dot(t.Position() - ray.origin, forward) / along;
    // A negative distance means the plane lies behind the ray's start.
    return std::isfinite(distance) && distance >= 0.0f;
}
}  // namespace

Camera* GraphicRaycaster::eventCamera() const {
    const Canvas* canvas = GetComponent<Canvas>();
    // Without a world camera, screen positions hit nothing, but the overload that takes a ray
    // still works.
    return canvas ? canvas->worldCamera.Get() : nullptr;
}

bool GraphicRaycaster::ScreenPointToRay(const Camera& camera, const Vector2& screenPosition, Ray& ray) {
    // A view without pixels has no screen position to cast through; ray is left untouched in this
    // case.
    if (camera.PixelWidth() <= 0 || camera.PixelHeight() <= 0) return false;
    const Ray nearRay = camera.ScreenPointToRay(Vector3(screenPosition, 0.0f));
    // Distances count from the eye (the pointer), not from the near plane.
    ray = camera.orthographic ? nearRay : Ray(camera.transform().Position(), nearRay.direction);
    // A NaN or infinite direction would spread into each distance and hit point computed from this
    // ray. On this failure ray has already been overwritten, so callers must not use it after
    // false.
    return std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z);
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Camera* camera = eventCamera();
    Ray ray;
    if (!camera || !ScreenPointToRay(*camera, eventData.position, ray)) return;
    // The list may already hold hits from elsewhere, so only those added from here on get this
    // pointer's position.
    const size_t first = results.size();
    Raycast(ray, results);
    for (size_t i = first; i < results.size(); ++i) results[i].screenPosition = eventData.position;
}

void GraphicRaycaster::Raycast(const Ray& ray, std::vector<RaycastResult>& results) {
    const Canvas* canvas = GetComponent<Canvas>();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    const std::vector<Graphic*> drawn = Graphic::InDrawOrder(*canvas);
    const int sortingOrder = canvas->EffectiveSortingOrder();
    // Top-most first, as they are drawn last.
    for (int depth = static_cast<int>(drawn.size()) - 1; depth >= 0; --depth) {
        // The list index is the same number Graphic::depth() would return, without rebuilding the
        // order for each graphic.
        const Graphic& g = *drawn[depth];
        float distance = 0.0f;
        if (!g.raycastTarget || !CanvasGroup::AllowsRaycasts(g.gameObject())) continue;
        if (!HitPlane(ray, g, ignoreReversedGraphics, distance)) continue;
        const Vector3 point = ray.GetPoint(distance);
        // HitPlane accepts a point anywhere on the endless plane; this virtual call limits it to
        // the graphic's shape.
        if (!g.Raycast(point)) continue;
        RaycastResult hit;
        hit.gameObject = &g.gameObject();
        hit.module = this;
        hit.distance = distance;
        hit.depth = depth;
        hit.sortingOrder = sortingOrder;
        hit.worldPosition = point;
        // Forward points away from a viewer facing the front, so the normal is its opposite.
        hit.worldNormal = -g.transform().Forward();
        results.push_back(hit);
    }
}

TARN_REGISTER_COMPONENT(GraphicRaycaster);

}  // namespace engine
