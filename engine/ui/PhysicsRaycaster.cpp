/*
 * Lets 3D colliders take pointer events by casting physics rays. A screen position becomes a ray
 * through the camera on the same object, using GraphicRaycaster's conversion, and both overloads
 * end in the same physics query. The camera also limits reach and layers; a world ray can do
 * without one. Hits are appended to the caller's list.
 */
#include "engine/ui/PhysicsRaycaster.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

Camera* PhysicsRaycaster::eventCamera() const {
    return GetComponent<Camera>();
}

int PhysicsRaycaster::finalEventMask() const {
    const Camera* camera = eventCamera();
    // A layer must be in both masks: a culling mask of 0110 and an event mask of 0011 leave 0010.
    // Without a camera the event mask stands alone.
    return camera ? camera->cullingMask & eventMask : eventMask;
}

void PhysicsRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
    const Camera* camera = eventCamera();
    Ray ray;
    if (!camera || !GraphicRaycaster::ScreenPointToRay(*camera, eventData.position, ray)) return;
    const size_t first = results.size();
    Raycast(ray, results);
    for (size_t i = first; i < results.size(); ++i) results[i].screenPosition = eventData.position;
}

void PhysicsRaycaster::Raycast(const Ray& ray, std::vector<RaycastResult>& results) {
    // World rays come straight from the caller, so NaN or infinite values are stopped before the
    // physics query.
    if (!Finite(ray.origin) || !Finite(ray.direction)) return;
    const Camera* camera = eventCamera();
    const float reach = camera ? camera->farClipPlane : Physics::Infinity;
    // Written as a negation so that a NaN far plane is refused as well as zero and negative ones.
    if (!(reach > 0.0f)) return;
    std::vector<RaycastHit> hits = Physics::RaycastAll(ray, reach, finalEventMask());
    // With a limit of 2, five hits shrink to the first two; the check for a positive limit also
    // keeps the cast from turning a negative one into a huge size.
    if (maxRayIntersections > 0 && hits.size() > static_cast<size_t>(maxRayIntersections))
        hits.resize(static_cast<size_t>(maxRayIntersections));  // nearest first already
    for (const RaycastHit& h : hits) {
        if (!h.collider) continue;
        RaycastResult r;
        r.gameObject = &h.collider->gameObject();
        r.module = this;
        r.distance = h.distance;
        r.worldPosition = h.point;
        r.worldNormal = h.normal;
        r.sortingOrder = 0;
        r.depth = 0;
        results.push_back(r);
    }
}

TARN_REGISTER_COMPONENT(PhysicsRaycaster);

}  // namespace engine
