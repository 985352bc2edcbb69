/*
 * Picks cameras, converts points between world, viewport and screen space, and tests boxes against
 * the view. Camera space is the world with the camera's position and rotation undone, z being the
 * distance ahead; viewport coordinates run from 0 to 1 across the view, and screen coordinates are
 * those times the pixel size. The conversions and the visibility test share HalfExtentAt, so they
 * agree on where the view ends.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"

namespace engine {

TARN_REGISTER_COMPONENT(Camera);

// With no render system the size falls back to 1920 by 1080, so aspect and pixel conversions still
// have something to divide by.
int Screen::Width() {
    const RenderSystem* r = RenderSystem::Current();
    return r ? r->screenWidth : 1920;
}

int Screen::Height() {
    const RenderSystem* r = RenderSystem::Current();
    return r ? r->screenHeight : 1080;
}

void Screen::SetResolution(int width, int height) {
    if (width < 1 || height < 1) {
        Debug::LogWarning("Screen: refused the size " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    if (RenderSystem* r = RenderSystem::Current()) {
        r->screenWidth = width;
        r->screenHeight = height;
    }
}

Camera* Camera::Main() {
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->enabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    for (Camera* c : FindObjectsOfType<Camera>())
        if (c->enabled()) out.push_back(c);
    // Lower depth comes first; the stable sort keeps cameras of equal depth in the order they were
    // found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::PixelWidth() const {
    return targetTexture ? targetTexture->width : Screen::Width();
}

int Camera::PixelHeight() const {
    return targetTexture ? targetTexture->height : Screen::Height();
}

// A positive aspect_ overrides the ratio of the pixel size; a height of zero gives 1 instead of a
// division by zero.
float Camera::Aspect() const {
    if (aspect_ > 0.0f) return aspect_;
    const int h = PixelHeight();
    return h > 0 ? static_cast<float>(PixelWidth()) / h : 1.0f;
}

void Camera::SetAspect(float aspect) {
    if (std::isfinite(aspect) && aspect > 0.0f) aspect_ = aspect;
}

// Half the width and height of the view at a distance in front of the camera.
Vector2 Camera::HalfExtentAt(float distance) const {
    // The field of view is vertical and in degrees: 60 at distance 10 gives 10 * tan(30°), about
    // 5.77. An orthographic view has the same extent at every distance.
    const float halfHeight =
        orthographic ? orthographicSize : distance * std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfHeight * Aspect(), halfHeight};
}

// The distance is kept in z so that ViewportToWorldPoint can undo the conversion. In perspective a
// point behind the camera has negative z and comes out mirrored in x and y, so check z first.
Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    const Vector3 local = glm::inverse(t.Rotation()) * (world - t.Position());
    const Vector2 half = HalfExtentAt(local.z);
    return {local.x / half.x * 0.5f + 0.5f, local.y / half.y * 0.5f + 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 half = HalfExtentAt(viewport.z);
    const Vector3 local((viewport.x - 0.5f) * 2.0f * half.x, (viewport.y - 0.5f) * 2.0f * half.y, viewport.z);
    const Transform& t = transform();
    return t.Position() + t.Rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 v = WorldToViewportPoint(world);
    return {v.x * PixelWidth(), v.y * PixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                                 screen.y / static_cast<float>(PixelHeight()), screen.z});
}

// The ray starts on the near plane and the given z is ignored. Perspective rays fan out from the
// camera's position; orthographic ones all run parallel to its forward axis.
Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    const Vector3 onNear = ViewportToWorldPoint({viewport.x, viewport.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform().Forward());
    return Ray(onNear, onNear - transform().Position());
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(
        {screen.x / static_cast<float>(PixelWidth()), screen.y / static_cast<float>(PixelHeight()), 0.0f});
}

// Errs towards visible: a box outside the view near one of its edges can still pass, because no
// single side has all eight corners beyond it.
bool Camera::CanSee(const Bounds& box) const {
    const Transform& t = transform();
    const Quaternion toLocal = glm::inverse(t.Rotation());
    const Vector3 lo = box.Min(), hi = box.Max();
    // Out of view when every corner lies beyond the same side of the view volume.
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vector3 p = toLocal * (corner - t.Position());
        // Behind a perspective camera the half extent turns negative, which continues each side
        // plane through the camera, so boxes reaching behind it are still tested against flat
        // planes.
        const Vector2 half = HalfExtentAt(p.z);
        outside[0] += p.z < nearClipPlane;
        outside[1] += p.z > farClipPlane;
        outside[2] += p.x < -half.x;
        outside[3] += p.x > half.x;
        outside[4] += p.y < -half.y;
        outside[5] += p.y > half.y;
    }
    return std::none_of(std::begin(outside), std::end(outside), [](int n) { return n == 8; });
}

}  // namespace engine
