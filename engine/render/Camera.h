#pragma once

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Ray.h"
#include "engine/render/Texture.h"

namespace engine {

// The size of the window cameras draw into, in pixels. Headless worlds use 1920 x 1080 until told.
class Screen {
public:
    static int Width();
    static int Height();
    // Sizes below 1 are refused with a warning.
    static void SetResolution(int width, int height);
};

// What a camera clears its target to before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
// Which eyes of a head-mounted display a camera draws for.
enum class StereoTargetEyeMask { None, Left, Right, Both };

// A view into the scene. It looks along its transform's forward axis (+Z), with +X right and +Y up on
// screen; viewport coordinates run from (0, 0) at the bottom left to (1, 1) at the top right, and the z
// of a screen or viewport point is the distance in front of the camera in world units.
class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height, in world units
    int cullingMask = ~0;
    float depth = 0.0f;
    std::shared_ptr<RenderTexture> targetTexture;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor = Color::Black();  // used with SolidColor
    StereoTargetEyeMask stereoTargetEye = StereoTargetEyeMask::Both;

    // The first enabled camera on an active object tagged "MainCamera", in creation order; none without.
    static Camera* Main();
    // Enabled cameras on active objects, by depth (ties in creation order).
    static std::vector<Camera*> AllCameras();

    int PixelWidth() const;
    int PixelHeight() const;
    // Width over height of the target, unless set; ResetAspect goes back to following the target.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { aspect_ = 0.0f; }

    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    // From the near plane through the point; the direction is unit length.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // Whether any part of the box lies inside the view between the clip planes.
    bool CanSee(const Bounds& box) const;

private:
    Vector2 HalfExtentAt(float distance) const;
    float aspect_ = 0.0f;  // 0: follow the target
};

}  // namespace engine
