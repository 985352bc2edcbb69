/*
 * Checks how the main camera is chosen, how points and rays map between world, viewport and
 * screen, where the pixel size comes from, what a copied camera keeps, and when a renderer counts
 * as visible. Each test builds its own small scene on the WorldTest fixture, then changes one
 * setting at a time and asks again. The mapping and visibility tests run a table of positions
 * against a single camera, so settings made before the loop hold for every row. The exact viewport
 * numbers depend on the screen size and view angle, which that test sets first.
 */
#include <gtest/gtest.h>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class CameraTest : public WorldTest {
protected:
    // The default tag gives a camera that Main() passes over; pass "MainCamera" for one it may
    // return.
    Camera* MakeCamera(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* g = Make(name);
        g->tag = tag;
        return g->AddComponent<Camera>();
    }
    // The renderer takes its bounds from the filter's mesh, a cube of side 1, so it reaches 0.5 to
    // each side of the given point.
    MeshRenderer* MakeCube(const Vector3& at) {
        GameObject* g = Make("Cube");
        g->transform().SetPosition(at);
        g->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Cube());
        return g->AddComponent<MeshRenderer>();
    }
};

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCameraOnAnActiveObject) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Made before the tagged ones, so being first is not enough without the tag.
    MakeCamera("Untagged camera");
    Camera* head = MakeCamera("Head", "MainCamera");
    Camera* spare = MakeCamera("Spare", "MainCamera");
    EXPECT_EQ(Camera::Main(), head);

    head->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), spare);
    // Head wins again although spare was in use meanwhile: switching a camera off and on does not
    // cost it its place.
    head->SetEnabled(true);
    EXPECT_EQ(Camera::Main(), head);
    head->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), spare);
    // Head is still inactive here, so once spare is gone only the untagged camera is left, and
    // Main() gives null rather than falling back to it. The check waits for a Step after Destroy.
    Destroy(&spare->gameObject());
    Step();
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, PointsMapBetweenWorldViewportAndScreen) {
    Screen::SetResolution(800, 400);
    Camera* camera = MakeCamera("Eye");
    camera->fieldOfView = 90;
    camera->transform().SetPosition(Vector3(1, 2, 3));
    EXPECT_EQ(camera->PixelWidth(), 800);
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);

    struct Case {
        Vector3 world, viewport;
    };
    // With a 90-degree view the half height at distance d is d, the half width 2d.
    const Case cases[] = {
        {{1, 2, 13}, {0.5f, 0.5f, 10}},
        {{1, 12, 13}, {0.5f, 1, 10}},
        {{-19, 2, 13}, {0, 0.5f, 10}},
        {{3, 1, 5}, {0.75f, 0.25f, 2}},
    };
    // For {3, 1, 5} the offset from the camera is (2, -1, 2). At depth 2 the view is 8 wide and 4
    // high, so x = 0.5 + 2/8 = 0.75 and y = 0.5 - 1/4 = 0.25. The viewport's z is the depth in
    // world units, not a 0 to 1 value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world.y);
        ExpectNear(camera->WorldToViewportPoint(c.world), c.viewport);
        ExpectNear(camera->ViewportToWorldPoint(c.viewport), c.world);
        const Vector3 screen = camera->WorldToScreenPoint(c.world);
        // Pixel values run to hundreds, so float error is larger here and the tolerance is wider.
        ExpectNear(screen, {c.viewport.x * 800, c.viewport.y * 400, c.viewport.z}, 1e-2f);
        ExpectNear(camera->ScreenToWorldPoint(screen), c.world, 1e-3f);
    }

    // Turned to look along +X, the view's right is -Z.
    camera->transform().SetRotation(Quat::Euler(0, 90, 0));
    ExpectNear(camera->WorldToViewportPoint({11, 2, 3}), {0.5f, 0.5f, 10});
    // The offset is (10, 0, -20): depth 10 along +X and 20 to the right, which is the full half
    // width, so x is 1.
    ExpectNear(camera->WorldToViewportPoint({11, 2, -17}), {1, 0.5f, 10});
    const Ray ray = camera->ViewportPointToRay({0.5f, 0.5f, 0});
    ExpectNear(ray.direction, {1, 0, 0});
    // Rays start on the near plane, not at the camera's own position.
    ExpectNear(ray.origin, Vector3(1, 2, 3) + Vector3(camera->nearClipPlane, 0, 0));
    const Ray corner = camera->ScreenPointToRay({800, 400, 0});
    // The top right corner at depth 1 lies 1 up and 2 to the right: (1, 0, 0) + (0, 1, 0) + (0, 0,
    // -2).
    ExpectNear(corner.direction, Vec3::Normalized(Vector3(1, 1, -2)));
}

TEST_F(CameraTest, TargetTextureDecidesThePixelSizeAndBadScreenSizesAreRefused) {
    Camera* camera = MakeCamera("Scope");
    Screen::SetResolution(0, 100);
    // One bad side refuses the whole call: the height of 100 is not taken either, and the size
    // stays as it was.
    EXPECT_EQ(Screen::Width(), 1920);
    EXPECT_EQ(camera->PixelHeight(), 1080);
    camera->targetTexture = std::make_shared<RenderTexture>(256, 128);
    EXPECT_EQ(camera->PixelWidth(), 256);
    // 256/128 is 2, while the screen would give 1920/1080, so the ratio must come from the
    // texture. A value from SetAspect overrides it until ResetAspect.
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    camera->SetAspect(1.0f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 1.0f);
    camera->ResetAspect();
    EXPECT_FLOAT_EQ(camera->Aspect(), 2.0f);
    EXPECT_TRUE(camera->targetTexture->Create());
    EXPECT_TRUE(camera->targetTexture->IsCreated());
    camera->targetTexture->Release();
    EXPECT_FALSE(camera->targetTexture->IsCreated());
    EXPECT_FALSE(RenderTexture(0, 16).Create());
}

TEST_F(CameraTest, ClearAndEyeSettingsAreKeptAndCopied) {
    Camera* camera = MakeCamera("Caster");
    EXPECT_EQ(camera->clearFlags, CameraClearFlags::Skybox);
    EXPECT_EQ(camera->stereoTargetEye, StereoTargetEyeMask::Both);
    camera->clearFlags = CameraClearFlags::Nothing;
    camera->backgroundColor = Color(0.1f, 0.2f, 0.3f, 0.5f);
    camera->stereoTargetEye = StereoTargetEyeMask::None;
    // The values set above differ from the defaults checked first, or are unlikely to match by
    // chance, so a copy that started from fresh settings would fail.
    const Camera* copy = Instantiate(camera->gameObject())->GetComponent<Camera>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->clearFlags, CameraClearFlags::Nothing);
    EXPECT_EQ(copy->backgroundColor, Color(0.1f, 0.2f, 0.3f, 0.5f));
    EXPECT_EQ(copy->stereoTargetEye, StereoTargetEyeMask::None);
}

TEST_F(CameraTest, RendererIsVisibleOnlyInsideAnEnabledCamerasViewAndMask) {
    MeshRenderer* cube = MakeCube({0, 0, 10});
    EXPECT_FALSE(cube->IsVisible());  // no camera at all
    Camera* camera = MakeCamera("Eye");
    struct Case {
        Vector3 at;
        bool visible;
    };
    // The camera stands at the origin looking along +Z. The view is wider than it is high, so a
    // cube 10.5 to the side still shows while one 7 up does not, its lower face being at 6.5.
    const Case cases[] = {
        {{0, 0, 10}, true},    {{0, 0, -10}, false}, {{0, 0, 0.5f}, true},    // straddles the near plane
        {{0, 0, 2000}, false}, {{30, 0, 10}, false}, {{10.5f, 0, 10}, true},  // a corner pokes into view
        {{0, 7, 10}, false},
    };
    for (const Case& c : cases) {
        cube->transform().SetPosition(c.at);
        EXPECT_EQ(cube->IsVisible(), c.visible) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
    cube->transform().SetPosition({0, 0, 10});
    cube->gameObject().layer = 4;
    // Clears bit 4 alone, so just the cube's layer is hidden. Each cause is undone before the next
    // is tried, so that a false result has one reason.
    camera->cullingMask = ~(1 << 4);
    EXPECT_FALSE(cube->IsVisible());
    camera->cullingMask = ~0;
    camera->SetEnabled(false);
    EXPECT_FALSE(cube->IsVisible());
    camera->SetEnabled(true);
    cube->SetEnabled(false);
    EXPECT_FALSE(cube->IsVisible());
}

}  // namespace
}  // namespace tarn::test
