/*
 * Runs the window renderer on small scenes and judges it by captured pixels, frame statistics and
 * heap allocations. The pixel tests build a scene, Step to draw it, Capture the picture and then
 * read width, height and Pixel, so a changed scene needs both calls again before the pixels can be
 * trusted to show it. Statistics are read from the renderer after a draw and need no capture.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>

#include <filesystem>

#include "engine/particles/ParticleSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/rig/ScreenFader.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/WindowTest.h"

namespace tarn::test {
namespace {

// Pure blue shares no channel with the red cubes. IsRed needs blue below 40 and IsClear needs it
// above 245, so no pixel can pass both.
constexpr Color kClear{0.0f, 0.0f, 1.0f, 1.0f};

// Red may fall to 151 and still count, which leaves room for a darkened face. An even mix of red
// and the clear colour, about (127, 0, 127), passes neither test.
bool IsRed(const WindowTest::Rgb& p) {
    return p.r > 150 && p.g < 40 && p.b < 40;
}
bool IsClear(const WindowTest::Rgb& p) {
    return p.r < 10 && p.g < 10 && p.b > 245;
}

class RendererTest : public WindowTest {
protected:
    // Every cube gets a material object of its own, even when colours are equal. Tests that need
    // shared materials have to replace it.
    GameObject* MakeCube(const Vector3& at, const Color& color) {
        GameObject* g = Make("Cube");
        g->transform().SetPosition(at);
        g->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Cube());
        auto material = std::make_shared<Material>("Standard");
        material->SetColor(color);
        g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return g;
    }
    // Mean column of the red pixels, or -1 when there are none.
    double RedCentreX() const {
        double sum = 0;
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (IsRed(Pixel(x, y))) {
                    sum += x;
                    ++n;
                }
        return n ? sum / n : -1.0;
    }
};

TEST_F(RendererTest, ACubeInFrontOfTheCameraFillsTheCentreAndLeavesTheCornersClear) {
    MakeCamera(Vector3(0.0f), kClear);
    MakeCube(Vector3(0.0f, 0.0f, 3.0f), Color::Red());
    Step();
    Capture();
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    EXPECT_TRUE(IsRed(Pixel(width / 2, height / 2)));
    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {0, height - 1}, {width - 1, height - 1}})
        EXPECT_TRUE(IsClear(Pixel(x, y))) << x << "," << y;
    EXPECT_EQ(desktop->Renderer()->Stats().meshes, 1);
}

TEST_F(RendererTest, MovingTheCameraMovesTheCubeTheOtherWayInThePicture) {
    Camera* cam = MakeCamera(Vector3(0.0f), kClear);
    MakeCube(Vector3(0.0f, 0.0f, 4.0f), Color::Red());
    Step();
    Capture();
    const double centred = RedCentreX();
    // Columns run from 0 to width - 1, so their middle is (width - 1) / 2: for a width of 200 that
    // is 99.5.
    EXPECT_NEAR(centred, (width - 1) / 2.0, 2.0);
    cam->transform().SetPosition(Vector3(1.0f, 0.0f, 0.0f));
    Step();
    Capture();
    const double moved = RedCentreX();
    // With no red pixels the helper returns -1, which would pass the less-than check below, so a
    // vanished cube has to be ruled out first.
    ASSERT_GE(moved, 0.0);
    EXPECT_LT(moved, centred - 10.0);
    // Turning the camera to the left brings the cube to the right.
    cam->transform().SetPosition(Vector3(0.0f));
    cam->transform().SetEulerAngles(Vector3(0.0f, -10.0f, 0.0f));
    Step();
    Capture();
    EXPECT_GT(RedCentreX(), centred + 10.0);
}

TEST_F(RendererTest, MaterialsInTheSameQueueAreDrawnInOneBatchEach) {
    MakeCamera(Vector3(0.0f), kClear);
    auto red = std::make_shared<Material>("Standard");
    red->SetColor(Color::Red());
    auto green = std::make_shared<Material>("Standard");
    green->SetColor(Color::Green());
    for (int i = 0; i < 6; ++i) {
        GameObject* cube = MakeCube(Vector3(-3.0f + static_cast<float>(i), 0.0f, 8.0f), Color::White());
        // Replaces the cube's own material with one of the two shared ones, in turn. Drawn in
        // creation order the materials would change at every cube and make six batches; two
        // batches require the draws to be grouped by material.
        cube->GetComponent<MeshRenderer>()->SetSharedMaterial(i % 2 ? red : green);
    }
    Step();
    EXPECT_EQ(desktop->Renderer()->Stats().meshes, 6);
    EXPECT_EQ(desktop->Renderer()->Stats().materialBatches, 2);
}

TEST_F(RendererTest, ACanvasTextDrawsDarkPixelsInsideItsRectangleOnly) {
    MakeCamera(Vector3(0.0f), Color::White());
    GameObject* canvasObject = Make("Canvas");
    canvasObject->AddComponent<Canvas>();
    RectTransform& canvasRect = RectTransform::Ensure(*canvasObject);
    canvasRect.sizeDelta = Vector2(200.0f, 100.0f);
    canvasObject->transform().SetPosition(Vector3(0.0f, 0.0f, 2.0f));
    // Scales the 200 by 100 rectangle down to 1 by 0.5 world units, two units in front of the
    // camera.
    canvasObject->transform().SetLocalScale(Vector3(0.005f));
    GameObject* label = Make("Label", &canvasObject->transform());
    auto* text = label->AddComponent<Text>();
    text->text = "<color=#000000>Score</color> 12";
    text->fontSize = 40;
    text->alignment = TextAnchor::MiddleCenter;
    RectTransform& rect = RectTransform::Ensure(*label);
    rect.sizeDelta = Vector2(200.0f, 100.0f);
    Step();
    Capture();

    // The rectangle's corners on screen, from the camera's own projection.
    const auto corners = rect.GetWorldCorners();
    const Camera* cam = Camera::Main();
    // Corners 0 and 2 are diagonally opposite, so they give the lower and upper bounds of the
    // rectangle in both directions.
    const Vector3 lo = cam->WorldToScreenPoint(corners[0]);
    const Vector3 hi = cam->WorldToScreenPoint(corners[2]);
    // The captured picture may differ in size from the logical screen, so pixel positions are
    // divided by these ratios before they are compared with the projected corners.
    const float sx = static_cast<float>(width) / static_cast<float>(Screen::Width());
    const float sy = static_cast<float>(height) / static_cast<float>(Screen::Height());
    int inside = 0, outside = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = Pixel(x, y);
            if (p.r > 100) continue;
            // Picture rows count down from the top while screen points count up from the bottom.
            // In a picture 100 rows high, row 0 becomes 99 before scaling.
            const float px = static_cast<float>(x) / sx, py = static_cast<float>(height - 1 - y) / sy;
            // One unit of slack on each side keeps a pixel on the rounded edge from counting as
            // outside.
            const bool in = px >= lo.x - 1 && px <= hi.x + 1 && py >= lo.y - 1 && py <= hi.y + 1;
            (in ? inside : outside)++;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
    // Five letters and two digits make 7. The colour tags and the space add no glyphs.
    EXPECT_EQ(desktop->Renderer()->Stats().glyphs, 7);
}

TEST_F(RendererTest, TheFaderAtFullCoverMakesTheWholeFrameItsColour) {
    // The fader makes its cover from its colour when it wakes, so the scene is built first.
    world->BeginBuild(world->ActiveScene());
    Camera* cam = MakeCamera(Vector3(0.0f), kClear);
    cam->nearClipPlane = 0.3f;
    MakeCube(Vector3(0.0f, 0.0f, 3.0f), Color::Red());
    auto* fader = cam->gameObject().AddComponent<Tarn::ScreenFader>();
    fader->FadeColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
    fader->FadeInSpeed = 100.0f;
    world->EndBuild();
    Step();
    fader->SetFadeLevel(1.0f);
    // The new level gets half a second of frames to take effect before the picture is read.
    StepSeconds(0.5f);
    Capture();
    // The middle sample lies over the red cube, so the cover must hide drawn geometry as well as
    // the clear colour.
    for (auto [x, y] :
         {std::pair{0, 0}, {width / 2, height / 2}, {width - 1, height - 1}, {width / 4, height / 3}})
        EXPECT_TRUE(Pixel(x, y).g > 245 && Pixel(x, y).r < 10 && Pixel(x, y).b < 10) << x << "," << y;
}

TEST_F(RendererTest, ASteadyFrameAllocatesNothing) {
    MakeCamera(Vector3(0.0f), kClear);
    // Integer division sets the cubes in four rows of five, at z = 6 to 9. Cube 7, for example,
    // stands at x = 0, z = 7.
    for (int i = 0; i < 20; ++i)
        MakeCube(Vector3(static_cast<float>(i % 5) - 2.0f, 0.0f, 6.0f + i / 5), Color::Red());
    auto* line = Make("Line")->AddComponent<LineRenderer>();
    line->SetPositions({Vector3(-1.0f, 1.0f, 4.0f), Vector3(1.0f, 1.0f, 4.0f)});
    auto* sparks = Make("Sparks")->AddComponent<ParticleSystem>();
    sparks->main.startSpeed = 0.1f;
    GameObject* canvasObject = Make("Canvas");
    canvasObject->AddComponent<Canvas>();
    canvasObject->transform().SetPosition(Vector3(0.0f, 0.0f, 3.0f));
    canvasObject->transform().SetLocalScale(Vector3(0.01f));
    auto* label = Make("Label", &canvasObject->transform())->AddComponent<Text>();
    label->text = "<color=red>Wave</color> 3 of 10";
    auto* bar = Make("Bar", &canvasObject->transform())->AddComponent<Image>();
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.5f);
    // Runs the scene first, so that storage set up in early frames is in place and does not count
    // against a steady frame.
    StepSeconds(0.5f);
    AllocationCounter counter;
    // Draw is called directly rather than through Step, which keeps the allocations of world
    // updates out of the count.
    for (int i = 0; i < 5; ++i) desktop->Renderer()->Draw(*world, kWidth, kHeight);
    EXPECT_EQ(counter.Allocations(), 0);
    // Rules out a count of zero that comes from drawing no text at all.
    EXPECT_GT(desktop->Renderer()->Stats().glyphs, 0);
}

TEST_F(RendererTest, AScreenshotIsAPngOfTheLastFrame) {
    MakeCamera(Vector3(0.0f), kClear);
    std::string error;
    // The process id in the name keeps test runs at the same time from writing to one file.
    const std::string path =
        std::filesystem::temp_directory_path() / ("tarn-shot-" + std::to_string(::getpid()) + ".png");
    // Nothing has been stepped yet, so saving must fail and say why. The Step that follows
    // supplies the frame.
    EXPECT_FALSE(desktop->SaveScreenshot(path, error));
    EXPECT_EQ(error, "no frame has been drawn");
    Step();
    ASSERT_TRUE(desktop->SaveScreenshot(path, error)) << error;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char head[8] = {};
    EXPECT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    std::filesystem::remove(path);
    // A PNG file starts with an eight-byte signature that has these three letters at positions 1
    // to 3.
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[2], 'N');
    EXPECT_EQ(head[3], 'G');
}

}  // namespace
}  // namespace tarn::test
