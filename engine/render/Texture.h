#pragma once

#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

class Texture {
public:
    Texture() = default;
    Texture(int width_, int height_) : width(width_), height(height_) {}
    virtual ~Texture() = default;

    std::string name;
    int width = 0;
    int height = 0;
};

// A texture with pixels held in memory, row by row from the bottom.
class Texture2D : public Texture {
public:
    Texture2D(int width_, int height_);

    // Outside the texture: GetPixel reads clear, SetPixel does nothing.
    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, const Color& c);
    const std::vector<Color>& Pixels() const { return pixels_; }

private:
    std::vector<Color> pixels_;
};

// A texture that cameras draw into. Create makes its storage; sizes below 1 are refused.
class RenderTexture : public Texture {
public:
    RenderTexture(int width_, int height_, int depth_ = 24) : Texture(width_, height_), depth(depth_) {}

    int depth = 24;

    bool Create();
    void Release() { created_ = false; }
    bool IsCreated() const { return created_; }

private:
    bool created_ = false;
};

}  // namespace engine
