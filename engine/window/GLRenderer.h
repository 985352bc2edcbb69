#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/window/FontAtlas.h"

namespace engine {

class World;
class Camera;
class Canvas;
class Mesh;
class Material;
class Texture2D;
class MeshRenderer;
class Light;
class Graphic;
class GameObject;

// What one frame took to draw.
struct FrameStats {
    int meshes = 0;
    int materialBatches = 0;
    int drawCalls = 0;
    int canvases = 0;
    int glyphs = 0;
};

// Draws what the world holds, as its main camera sees it, into an offscreen colour and depth target
// with OpenGL 3.3 core. Needs the window's context to be current for its whole life.
class GLRenderer {
public:
    static std::unique_ptr<GLRenderer> Create(std::string& error);
    GLRenderer(const GLRenderer&) = delete;
    ~GLRenderer();

    // The frame, into a target of width x height pixels.
    void Draw(World& world, int width, int height);
    // Copies the last frame onto the window's own framebuffer.
    void BlitToWindow(int windowWidth, int windowHeight) const;
    // The last frame as RGBA bytes, rows from the top.
    void ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    const FrameStats& Stats() const { return stats_; }

private:
    GLRenderer() = default;
    struct GpuMesh {
        std::weak_ptr<Mesh> mesh;
        uint32_t vao = 0, vbo = 0, ibo = 0;
        int vertexCount = -1;
        size_t indexCount = 0;
        std::vector<std::pair<size_t, size_t>> subMeshes;  // first index, count
    };
    struct GpuTexture {
        std::weak_ptr<Texture2D> texture;
        bool pinned = false;
        uint32_t id = 0;
    };
    struct MeshItem {
        const MeshRenderer* renderer;
        Material* material;
        GpuMesh* mesh;
        int subMesh;
        int queue;
        float distance;
    };
    struct Vertex {
        float x, y, z;
        float u, v;
        uint8_t r, g, b, a;
    };
    // A run of the dynamic vertex stream drawn with one texture.
    struct Segment {
        size_t first, count;
        uint32_t texture;
    };
    struct Lighting {
        Vector3 direction{0.3f, -1.0f, 0.5f};
        Color color = Color::White();
        Color ambient{0.35f, 0.35f, 0.4f, 1.0f};
    };

    bool Init(std::string& error);
    void EnsureTarget(int width, int height);
    void Collect(World& world);
    void DrawMeshes(bool transparent);
    void BuildDynamic();
    void AddCanvas(const Canvas& canvas);
    void CollectGraphics(const GameObject& object, const Canvas& root);
    void AddGraphic(const Graphic& graphic);
    void AddQuad(const Vector3 corners[4], const Vector2 uv[4], const Color& color, uint32_t texture);
    void AddStrip(const Vector3* points, size_t count, float startWidth, float endWidth, const Color& start,
                  const Color& end);
    void FlushDynamic();
    void PointInstances(size_t first) const;
    static void StreamInto(uint32_t buffer, size_t& capacity, const void* data, size_t bytes);
    GpuMesh* Upload(const std::shared_ptr<Mesh>& mesh);
    uint32_t TextureOf(const Texture2D* texture, const std::shared_ptr<Texture2D>* owner);

    uint32_t meshProgram_ = 0, flatProgram_ = 0;
    int uVP_ = -1, uColor_ = -1, uLightDir_ = -1, uLightColor_ = -1, uAmbient_ = -1, uTex_ = -1;
    int uFlatVP_ = -1, uFlatTex_ = -1;
    uint32_t fbo_ = 0, colorTex_ = 0, depthRb_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    uint32_t whiteTex_ = 0, fontTex_ = 0;
    uint32_t dynVao_ = 0, dynVbo_ = 0;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    std::vector<Matrix4x4> instances_;
    size_t dynCapacity_ = 0;

    FontAtlas font_;
    bool hasFont_ = false;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::unordered_map<const Texture2D*, GpuTexture> textures_;

    // Per-frame lists, cleared and refilled: their storage stays.
    Camera* camera_ = nullptr;
    Matrix4x4 view_{1.0f}, projection_{1.0f}, viewProjection_{1.0f};
    Vector3 cameraPosition_{0.0f};
    Lighting light_;
    std::vector<MeshItem> items_;
    std::vector<const void*> lines_, trails_, particles_;
    std::vector<const Canvas*> canvases_;
    std::vector<Vertex> vertices_;
    std::vector<Segment> segments_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<const Graphic*> graphics_;
    FrameStats stats_;
};

}  // namespace engine
