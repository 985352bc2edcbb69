#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/window/WindowSystem.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {

// A world drawn into a hidden window. Without a display the test is skipped when run by hand; under
// CI (the CI variable set) a window that cannot open is a failure.
class WindowTest : public WorldTest {
public:
    struct Rgb {
        int r, g, b;
    };

protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    void SetUp() override {
        WorldTest::SetUp();
        engine::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.visible = false;
        o.vsync = false;
        std::string error;
        desktop = engine::WindowSystem::Of(*world);
        ASSERT_NE(desktop, nullptr);
        if (!desktop->Open(o, error)) {
            if (std::getenv("CI")) FAIL() << "no window under CI: " << error;
            GTEST_SKIP() << "no display for a window: " << error;
        }
    }

    // The last frame, rows from the top.
    void Capture() { desktop->Renderer()->ReadPixels(pixels, width, height); }
    Rgb Pixel(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    engine::Camera* MakeCamera(const engine::Vector3& at, const engine::Color& clear) {
        engine::GameObject* g = Make("Main Camera");
        g->tag = "MainCamera";
        g->transform().SetPosition(at);
        auto* cam = g->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = clear;
        return cam;
    }

    engine::WindowSystem* desktop = nullptr;
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
};

}  // namespace tarn::test
