/*
 * Stores Texture2D pixels in one array with range-checked access, and tracks whether a
 * RenderTexture has been created.
 */
#include "engine/render/Texture.h"

#include "engine/core/Debug.h"

namespace engine {

// A negative size becomes 0, which leaves no pixels and makes every coordinate count as outside.
Texture2D::Texture2D(int width_, int height_) : Texture(width_ > 0 ? width_ : 0, height_ > 0 ? height_ : 0) {
    pixels_.assign(static_cast<size_t>(width) * height, Color::White());
}

Color Texture2D::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    // At width 4, x 1 and y 2 give index 2 * 4 + 1 = 9.
    return pixels_[static_cast<size_t>(y) * width + x];
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    pixels_[static_cast<size_t>(y) * width + x] = c;
}

bool RenderTexture::Create() {
    if (width < 1 || height < 1) {
        Debug::LogError("RenderTexture '" + name + "' cannot be created with size " + std::to_string(width) +
                        "x" + std::to_string(height));
        return false;
    }
    created_ = true;
    return true;
}

}  // namespace engine
