/*
 * Renders a World through its main camera into an offscreen framebuffer, which can then be copied
 * to the window or read back as pixels. Draw walks the scene into per-frame lists, resolves
 * renderers into one item per sub-mesh, sorts them and issues instanced draws, opaque before
 * see-through. Lines, trails, particles and canvases become world-space triangles in one vertex
 * list, split into segments by texture and drawn last. Meshes and textures are uploaded on first
 * use and cached by address. Every call needs the GL context current, the destructor included.
 */
#include "engine/window/GLRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/window/SceneWalk.h"

namespace engine {

namespace {

// Materials at this queue or later are see-through: drawn after the opaque ones, back to front.
constexpr int kTransparentQueue = 2500;
// What a sky clear shows, having no sky of its own.
constexpr Color kSkyColor{0.45f, 0.6f, 0.8f, 1.0f};

// The model matrix is a per-instance attribute, not a uniform, so one draw can place many copies
// of a mesh. A mat4 attribute takes four consecutive locations, here 4 to 7, which Upload and
// PointInstances must match. The normal goes through the matrix's upper 3x3, so translation leaves
// it alone.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uVP;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uVP * aModel * vec4(aPos, 1.0);
    vNormal = mat3(aModel) * aNormal;
    vUV = aUV;
    vColor = aColor;
}
)";

// Upload writes a zero normal for meshes that have none, and the length test catches that: such a
// surface counts as fully lit, and normalize never sees a zero vector. uLightDir is the way the
// light travels, hence the minus sign. With ambient 0.3, white light and a surface where lit is
// 0.5, the base colour is scaled by 0.8; sums above 1 are capped, and alpha is never lit.
const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV);
    float lit = 1.0;
    if (dot(vNormal, vNormal) > 1e-8) lit = max(dot(normalize(vNormal), -uLightDir), 0.0);
    outColor = vec4(base.rgb * min(uAmbient + uLightColor * lit, vec3(1.0)), base.a);
}
)";

// Positions arrive already in world space, because AddQuad's callers apply the object matrices on
// the CPU. That lets quads from different objects share one vertex list and one draw.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform mat4 uVP;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = uVP * vec4(aPos, 1.0);
    vUV = aUV;
    vColor = aColor;
}
)";

// No lighting here: the result is vertex colour times texel. Plain coloured quads bind the white
// texture, so they need no shader of their own.
const char* kFlatFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = vColor * texture(uTex, vUV); }
)";

// Returns 0 on failure, with the compiler's log in error and the shader object already deleted;
// error is not touched on success. The log is cut to the 1024-byte buffer, terminator included.
uint32_t CompileShader(GLenum kind, const char* source, std::string& error) {
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

uint32_t LinkProgram(const char* vs, const char* fs, std::string& error) {
    const uint32_t v = CompileShader(GL_VERTEX_SHADER, vs, error);
    // The fragment shader is compiled only if the vertex shader succeeded, so error keeps the text
    // of the first failure. A zero f therefore covers both failures, and v is deleted only when it
    // exists.
    const uint32_t f = v ? CompileShader(GL_FRAGMENT_SHADER, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // An attached shader is merely flagged for deletion here and goes away with its program, so
    // deleting both now keeps the failure path below down to one object.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Maps 0..1 to 0..255 with rounding, clamping first so that an overbright colour does not wrap:
// 0.5 gives 127.5 and becomes 128, while 1.7 becomes 255.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Blends all four channels, alpha included. t is not clamped; callers here pass 0 to 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// An object is drawn when it is active and its layer's bit is set in the camera's mask: layer 5
// tests bit value 32. Masking the layer with 31 keeps the shift within the width of an int.
bool Drawn(const GameObject& g, int cullingMask) {
    return g.ActiveInHierarchy() && (cullingMask & (1 << (g.layer & 31))) != 0;
}

}  // namespace

// Returns null with the reason in error when Init fails; the half-built renderer is then destroyed
// by r. GL ignores the name 0 in its delete calls.
std::unique_ptr<GLRenderer> GLRenderer::Create(std::string& error) {
    std::unique_ptr<GLRenderer> r(new GLRenderer());
    if (!r->Init(error)) return nullptr;
    return r;
}

bool GLRenderer::Init(std::string& error) {
    // epoxy gives the version as ten times the major number plus the minor, so 33 means 3.3. The
    // shaders declare version 330, and instance divisors are core from that same version.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context gives " + std::to_string(epoxy_gl_version());
        return false;
    }
    meshProgram_ = LinkProgram(kMeshVertex, kMeshFragment, error);
    // The second program is tried only after the first has linked, so one test of flatProgram_
    // covers both and error still describes the first problem.
    flatProgram_ = meshProgram_ ? LinkProgram(kFlatVertex, kFlatFragment, error) : 0;
    if (!flatProgram_) return false;
    uVP_ = glGetUniformLocation(meshProgram_, "uVP");
    // Created before any mesh is uploaded, since Upload ties each mesh's matrix attributes to this
    // buffer. It gets its storage in StreamInto on first use.
    glGenBuffers(1, &instanceVbo_);
    instances_.reserve(2048);
    uColor_ = glGetUniformLocation(meshProgram_, "uColor");
    uLightDir_ = glGetUniformLocation(meshProgram_, "uLightDir");
    uLightColor_ = glGetUniformLocation(meshProgram_, "uLightColor");
    uAmbient_ = glGetUniformLocation(meshProgram_, "uAmbient");
    uTex_ = glGetUniformLocation(meshProgram_, "uTex");
    uFlatVP_ = glGetUniformLocation(flatProgram_, "uVP");
    uFlatTex_ = glGetUniformLocation(flatProgram_, "uTex");

    // One opaque white texel stands in wherever there is no texture: multiplying by it leaves the
    // colour unchanged. All four bytes are equal, so byte order does not matter.
    const uint32_t white = 0xFFFFFFFFu;
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    // The default minifying filter expects mipmaps, and a texture without them would be incomplete
    // and not sample properly. Each texture made in this renderer therefore sets its filter
    // explicitly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    std::string fontError;
    const std::string fontPath = FontAtlas::DefaultFontPath();
    // A missing font is not an error: Init still succeeds with a warning, and AddGraphic skips
    // text while hasFont_ is false.
    hasFont_ = !fontPath.empty() && font_.Load(fontPath, fontError);
    if (!hasFont_)
        Debug::LogWarning("Renderer: text is not drawn: " + (fontPath.empty() ? "no font found" : fontError));
    if (hasFont_) {
        glGenTextures(1, &fontTex_);
        glBindTexture(GL_TEXTURE_2D, fontTex_);
        // Coverage is one byte per texel with no padding between rows, while GL assumes rows
        // aligned to four bytes by default. The setting stays in force afterwards, which does not
        // affect the four-byte texels uploaded in TextureOf.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.Width(), font_.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_.Coverage().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Coverage is the alpha of white ink, so text shares the tinted-quad shader.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }

    // One vertex array serves all lines, particles and UI. Its attribute pointers name the buffer
    // object rather than its storage, so they stay valid when StreamInto reallocates that buffer.
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // The four colour bytes are read as one normalised attribute starting at r, so 255 reaches the
    // shader as 1.0. This needs r, g, b and a to lie next to each other in Vertex.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, r)));
    glBindVertexArray(0);

    // Room for a typical frame is set aside up front. The lists are cleared, not freed, from frame
    // to frame, so they allocate only when a frame outgrows them.
    items_.reserve(1024);
    canvases_.reserve(64);
    vertices_.reserve(16384);
    segments_.reserve(256);
    glyphs_.reserve(2048);
    graphics_.reserve(256);
    return true;
}

GLRenderer::~GLRenderer() {
    // The cache holds its meshes weakly, so entries whose Mesh is already gone still own GL
    // objects. These are freed here whether or not the mesh is alive.
    for (auto& [key, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : textures_) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &whiteTex_);
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    glDeleteVertexArrays(1, &dynVao_);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &instanceVbo_);
    glDeleteProgram(meshProgram_);
    glDeleteProgram(flatProgram_);
}

void GLRenderer::EnsureTarget(int width, int height) {
    // Called on every Draw, so an unchanged size must cost nothing. After a size change the same
    // three GL objects are kept and only their storage is replaced, which discards the previous
    // picture.
    if (fbo_ && width == targetWidth_ && height == targetHeight_) return;
    if (!fbo_) {
        glGenFramebuffers(1, &fbo_);
        glGenTextures(1, &colorTex_);
        glGenRenderbuffers(1, &depthRb_);
    }
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // The framebuffer is left bound. Depth and stencil share one packed renderbuffer, attached
    // through the combined attachment point.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    targetWidth_ = width;
    targetHeight_ = height;
}

// Returns the GL copy of a mesh, building or rebuilding it when needed. The mesh must not be null.
// Binding a vertex array and buffers is a side effect, so Draw calls this while resolving items,
// before any pass binds its own.
GLRenderer::GpuMesh* GLRenderer::Upload(const std::shared_ptr<Mesh>& mesh) {
    GpuMesh& m = meshes_[mesh.get()];
    size_t indexCount = 0;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) indexCount += mesh->GetTriangles(s).size();
    // The address alone does not identify a mesh, since a new one may be allocated where a dead
    // one stood; the weak reference tells them apart. The two counts then catch a mesh whose
    // vertex or triangle lists changed length.
    if (m.mesh.lock() == mesh && m.vertexCount == mesh->VertexCount() && m.indexCount == indexCount)
        return &m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    m.mesh = mesh;
    m.vertexCount = mesh->VertexCount();
    // This is the raw count, taken before out-of-range indices are dropped below. The check above
    // compares raw counts as well; storing the filtered one would make a mesh with bad indices
    // upload again every frame.
    m.indexCount = indexCount;
    const size_t n = mesh->vertices.size();
    std::vector<float> data(n * 12);
    for (size_t i = 0; i < n; ++i) {
        float* d = &data[i * 12];
        const Vector3 p = mesh->vertices[i];
        // Normals, texture coordinates and colours may be missing or shorter than the vertex list.
        // The gaps get a zero normal, which the shader treats as fully lit, coordinates at the
        // origin, and white, which leaves the material's colour alone.
        const Vector3 nrm = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0.0f);
        const Vector2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vector2(0.0f);
        const Color c = i < mesh->colors.size() ? mesh->colors[i] : Color::White();
        const float v[12] = {p.x, p.y, p.z, nrm.x, nrm.y, nrm.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
        std::memcpy(d, v, sizeof v);
    }
    std::vector<uint32_t> indices;
    indices.reserve(indexCount);
    m.subMeshes.clear();
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
        const size_t first = indices.size();
        for (int idx : mesh->GetTriangles(s))
            if (idx >= 0 && static_cast<size_t>(idx) < n) indices.push_back(static_cast<uint32_t>(idx));
        // A shortened vertex list leaves whole triangles only.
        indices.resize(first + (indices.size() - first) / 3 * 3);
        // Each sub-mesh is kept as its first index and its count within the shared index buffer.
        // An empty one still gets an entry, so positions in this list match the mesh's sub-mesh
        // numbers, which pick the material.
        m.subMeshes.emplace_back(first, indices.size() - first);
    }
    // The vertex array must be bound first because it records the index buffer binding. The vertex
    // buffer is recorded only by each glVertexAttribPointer call, so it has to be bound at that
    // moment.
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // The twelve floats are position, normal, texture coordinates and colour, starting at floats
    // 0, 3, 6 and 8. These offsets must agree with the order of v above and with the locations in
    // kMeshVertex.
    const GLsizei stride = 12 * sizeof(float);
    for (GLuint a = 0; a < 4; ++a) glEnableVertexAttribArray(a);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    // Each instance's model matrix, four columns, from the shared instance buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(4 + c);
        // A divisor of 1 advances the matrix once per instance; without it each vertex would read
        // a different one.
        glVertexAttribDivisor(4 + c, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    return &m;
}

// Returns the GL name of a texture, uploading it on first use. With an owner the cached copy is
// valid only while the weak reference still yields that same object; without one the entry is
// pinned and uploaded once. A null or empty texture gives the white texel, so the result can
// always be bound.
uint32_t GLRenderer::TextureOf(const Texture2D* texture, const std::shared_ptr<Texture2D>* owner) {
    if (!texture || texture->width < 1 || texture->height < 1) return whiteTex_;
    GpuTexture& t = textures_[texture];
    // A named resource lives as long as the world; a material's texture is watched through its owner.
    if (t.id && (owner ? t.texture.lock() == *owner : t.pinned)) return t.id;
    // A stale entry keeps its GL name and gets new contents, so the old texture does not leak.
    if (!t.id) glGenTextures(1, &t.id);
    t.pinned = owner == nullptr;
    if (owner) t.texture = *owner;
    std::vector<uint8_t> rgba;
    rgba.reserve(texture->Pixels().size() * 4);
    for (const Color& c : texture->Pixels()) {
        rgba.push_back(Byte(c.r));
        rgba.push_back(Byte(c.g));
        rgba.push_back(Byte(c.b));
        rgba.push_back(Byte(c.a));
    }
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Pixels run row by row from the bottom, as the texture's first row is.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return t.id;
}

// Rebuilds the frame's lists from the active objects. They hold raw pointers into the world, so
// they serve only the Draw that filled them. Culling by layer comes later, because the camera
// whose mask decides may be met after the objects it would hide.
void GLRenderer::Collect(World& world) {
    camera_ = nullptr;
    items_.clear();
    lines_.clear();
    trails_.clear();
    particles_.clear();
    canvases_.clear();
    light_ = Lighting{};
    bool haveLight = false;
    ForEachActiveObject(world, [&](const GameObject& g) {
        for (const auto& c : g.AllComponents()) {
            Component* comp = c.get();
            if (auto* cam = dynamic_cast<Camera*>(comp)) {
                // The first enabled camera tagged MainCamera in walk order wins; later ones are
                // ignored. The first enabled directional light is chosen the same way.
                if (!camera_ && cam->enabled() && g.CompareTag("MainCamera")) camera_ = cam;
            } else if (auto* l = dynamic_cast<Light*>(comp)) {
                if (!haveLight && l->enabled() && l->type == LightType::Directional) {
                    haveLight = true;
                    light_.direction = glm::normalize(l->transform().Forward());
                    // Intensity is folded into the colour and may push it above 1; the shader caps
                    // the final sum.
                    light_.color = Color(l->color.r * l->intensity, l->color.g * l->intensity,
                                         l->color.b * l->intensity, 1.0f);
                }
            } else if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                if (mr->enabled()) items_.push_back({mr, nullptr, nullptr, 0, 0, 0.0f});
            } else if (auto* lr = dynamic_cast<LineRenderer*>(comp)) {
                // Two points are the least that make a segment. BuildDynamic relies on this for
                // trails, where it divides by the point count minus one.
                if (lr->enabled() && lr->PositionCount() >= 2) lines_.push_back(lr);
            } else if (auto* tr = dynamic_cast<TrailRenderer*>(comp)) {
                if (tr->enabled() && tr->PositionCount() >= 2) trails_.push_back(tr);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                if (!ps->Particles().empty()) particles_.push_back(ps);
            } else if (auto* cv = dynamic_cast<Canvas*>(comp)) {
                if (cv->enabled() && cv->isRootCanvas()) canvases_.push_back(cv);
            }
        }
    });
    // The dimmer ambient applies only when a directional light was found. Otherwise the defaults
    // of Lighting stay in use.
    if (haveLight) light_.ambient = Color(0.3f, 0.3f, 0.33f, 1.0f);
}

void GLRenderer::Draw(World& world, int width, int height) {
    stats_ = FrameStats{};
    EnsureTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width, height);
    // glClear leaves depth untouched while the depth mask is off. The see-through pass returns
    // with the mask off and blending on when it has nothing to draw, so both are put back before
    // each frame clears.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    Collect(world);
    if (!camera_) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const Camera& cam = *camera_;
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                         cam.backgroundColor.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            glClearColor(kSkyColor.r, kSkyColor.g, kSkyColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth:
            // Only depth is cleared, so what the target already holds in colour stays as the
            // background.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    const Transform& ct = cam.transform();
    cameraPosition_ = ct.Position();
    // The view comes from the camera's position and rotation only, so scale on the camera or its
    // parents does not distort the picture.
    const Matrix4x4 camWorld =
        glm::translate(Matrix4x4(1.0f), cameraPosition_) * glm::mat4_cast(ct.Rotation());
    view_ = glm::inverse(camWorld);
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // A perspective projection breaks down at a near distance of zero, and equal planes would
    // divide by zero. The far plane is therefore kept just past the near one: near 0.3 with far
    // 0.1 gives a far plane of 0.3003.
    const float nearPlane = std::max(cam.nearClipPlane, 1e-4f);
    const float farPlane = std::max(cam.farClipPlane, nearPlane * 1.001f);
    if (cam.orthographic) {
        const float h = cam.orthographicSize;
        // The orthographic size is half the visible height: size 5 at aspect 2 shows 10 units by
        // 20. Both projections are left-handed, looking along +z, with depth from -1 to 1 as GL
        // expects by default.
        projection_ = glm::orthoLH_NO(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
    } else {
        projection_ = glm::perspectiveLH_NO(glm::radians(cam.fieldOfView), aspect, nearPlane, farPlane);
    }
    viewProjection_ = projection_ * view_;

    // Resolve each renderer's mesh and materials into one item per sub-mesh.
    const size_t found = items_.size();
    // Collect left one placeholder per renderer. Resolved items are appended behind them and the
    // placeholders are then erased. The loop indexes up to the old size and copies the renderer
    // pointer first, because push_back may move the storage.
    for (size_t i = 0; i < found; ++i) {
        const MeshRenderer* mr = items_[i].renderer;
        if (!Drawn(mr->gameObject(), cam.cullingMask)) continue;
        const MeshFilter* filter = mr->GetComponent<MeshFilter>();
        const std::shared_ptr<Mesh>& mesh = filter ? filter->SharedMesh() : nullptr;
        if (!mesh || mesh->VertexCount() == 0) continue;
        GpuMesh* gpu = Upload(mesh);
        const auto& materials = mr->SharedMaterials();
        const float distance = glm::length(mr->transform().Position() - cameraPosition_);
        for (int s = 0; s < static_cast<int>(gpu->subMeshes.size()); ++s) {
            // Sub-meshes beyond the material list reuse its last entry: with two materials,
            // sub-meshes 0, 1 and 2 take materials 0, 1 and 1. Without a material the item stays
            // opaque at queue 2000 and is drawn plain white.
            Material* mat =
                materials.empty()
                    ? nullptr
                    : materials[std::min<size_t>(static_cast<size_t>(s), materials.size() - 1)].get();
            items_.push_back({mr, mat, gpu, s, mat ? mat->RenderQueue() : 2000, distance});
        }
        ++stats_.meshes;
    }
    items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(found));
    // Opaque items are ordered by queue, then grouped by material, mesh and sub-mesh so that
    // DrawMeshes finds long runs. See-through items go by distance alone: one at queue 3000 and
    // distance 8 comes before one at queue 2500 and distance 5.
    std::sort(items_.begin(), items_.end(), [](const MeshItem& a, const MeshItem& b) {
        const bool at = a.queue >= kTransparentQueue, bt = b.queue >= kTransparentQueue;
        if (at != bt) return !at;
        if (at) return a.distance > b.distance;  // see-through: far first
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.subMesh < b.subMesh;
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of each triangle are drawn, so the winding of strips, mirrored objects and panels
    // does not matter.
    glDisable(GL_CULL_FACE);
    // Opaque meshes go first and fill the depth buffer, which then hides see-through surfaces and
    // dynamic quads behind them. BuildDynamic mostly fills CPU lists and needs camera_ and view_
    // from above. FlushDynamic comes last, so its quads blend over the see-through meshes.
    DrawMeshes(false);
    BuildDynamic();
    DrawMeshes(true);
    FlushDynamic();
    glBindVertexArray(0);
}

// This frame's data into a buffer that grows to the largest frame seen and then stays.
void GLRenderer::StreamInto(uint32_t buffer, size_t& capacity, const void* data, size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Growing to at least double keeps reallocations rare: from 1000 bytes, a need of 1200
        // gives 2000, and a need of 5000 gives 5000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
    }
    // Both mesh passes overwrite the same buffer from its start. GL carries out commands in order,
    // so the draws already issued for the first pass still see their own matrices.
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Points the bound mesh's matrix attributes at the instance buffer from instance `first` on.
void GLRenderer::PointInstances(size_t first) const {
    // The mesh's vertex array must be bound before the call, since the pointers are stored there.
    // Shifting them stands in for a base-instance draw, which GL 3.3 does not have.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                              reinterpret_cast<void*>(first * sizeof(Matrix4x4) + c * sizeof(Vector4)));
}

// Draws one half of the sorted list: opaque items, or see-through ones with blending on and depth
// writes off, so that a near surface does not block what is drawn after it.
void GLRenderer::DrawMeshes(bool transparent) {
    glUseProgram(meshProgram_);
    glUniform3f(uLightDir_, light_.direction.x, light_.direction.y, light_.direction.z);
    glUniform3f(uLightColor_, light_.color.r, light_.color.g, light_.color.b);
    glUniform3f(uAmbient_, light_.ambient.r, light_.ambient.g, light_.ambient.b);
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    }
    // This pass's matrices go up in one buffer; each run of one material, mesh and sub-mesh is then
    // a single instanced draw.
    instances_.clear();
    // The matrices are pushed in items_ order under the same queue test as the loop below. That is
    // what lets a running counter find each run's matrices.
    for (const MeshItem& item : items_)
        if ((item.queue >= kTransparentQueue) == transparent)
            instances_.push_back(item.renderer->transform().LocalToWorldMatrix());
    if (instances_.empty()) return;
    StreamInto(instanceVbo_, instanceCapacity_, instances_.data(), instances_.size() * sizeof(Matrix4x4));
    glUniformMatrix4fv(uVP_, 1, GL_FALSE, glm::value_ptr(viewProjection_));

    const Material* bound = nullptr;
    // A null material is a legitimate value, so bound alone cannot say that nothing has been set
    // yet; without this flag a first item with no material would skip its setup.
    bool first = true;
    size_t instance = 0;
    for (size_t i = 0; i < items_.size();) {
        const MeshItem& item = items_[i];
        if ((item.queue >= kTransparentQueue) != transparent) {
            ++i;
            continue;
        }
        if (first || item.material != bound) {
            // One batch per material: its colour and texture are set once for all its meshes.
            first = false;
            bound = item.material;
            Color c = Color::White();
            std::shared_ptr<Texture2D> tex;
            if (bound) {
                if (bound->HasProperty("_Color")) c = bound->Color();
                tex = std::dynamic_pointer_cast<Texture2D>(bound->MainTexture());
            }
            glUniform4f(uColor_, c.r, c.g, c.b, c.a);
            glBindTexture(GL_TEXTURE_2D, TextureOf(tex.get(), &tex));
            ++stats_.materialBatches;
        }
        // The run covers neighbours only, so merging never changes the order. Two see-through
        // objects sharing a material and mesh stay separate draws when something else lies between
        // them in depth.
        size_t end = i + 1;
        while (end < items_.size() && items_[end].material == item.material &&
               items_[end].mesh == item.mesh && items_[end].subMesh == item.subMesh &&
               (items_[end].queue >= kTransparentQueue) == transparent)
            ++end;
        glBindVertexArray(item.mesh->vao);
        // After a run of three, instance is 3 and the next run starts reading at the fourth
        // matrix. GL takes the index start in bytes, so a sub-mesh beginning at index 36 starts at
        // byte 144.
        PointInstances(instance);
        const auto [firstIndex, count] = item.mesh->subMeshes[static_cast<size_t>(item.subMesh)];
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(firstIndex * sizeof(uint32_t)),
                                static_cast<GLsizei>(end - i));
        ++stats_.drawCalls;
        instance += end - i;
        i = end;
    }
    if (transparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// Appends a quad as two triangles, 0-1-2 and 0-2-3, so the corners must run around its edge with
// uv in the same order. A new segment opens only when the texture differs from the previous
// quad's. Quads are never regrouped, because later ones must blend over earlier ones.
void GLRenderer::AddQuad(const Vector3 corners[4], const Vector2 uv[4], const Color& color,
                         uint32_t texture) {
    if (segments_.empty() || segments_.back().texture != texture)
        segments_.push_back({vertices_.size(), 0, texture});
    const uint8_t r = Byte(color.r), g = Byte(color.g), b = Byte(color.b), a = Byte(color.a);
    static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int i : kOrder)
        vertices_.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i].x, uv[i].y, r, g, b, a});
    segments_.back().count += 6;
}

// Turns a chain of points into camera-facing quads, with width running evenly from start to end
// over the point index, not the length. Each quad has a single colour, taken at its middle. Fewer
// than two points draw nothing.
void GLRenderer::AddStrip(const Vector3* points, size_t count, float startWidth, float endWidth,
                          const Color& start, const Color& end) {
    static const Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (size_t i = 0; i + 1 < count; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(count - 1);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(count - 1);
        const Vector3 a = points[i], b = points[i + 1];
        const Vector3 along = b - a;
        // The strip faces the camera: its width runs across both the segment and the view.
        Vector3 side = glm::cross(along, (a + b) * 0.5f - cameraPosition_);
        const float len = glm::length(side);
        // A segment of no length, or one pointing straight at the camera, has no sideways
        // direction, and dividing by its length would spoil the corners. It is left out.
        if (len < 1e-8f) continue;
        side /= len;
        // Widths are full widths, so half goes to each side of the point.
        const float w0 = (startWidth + (endWidth - startWidth) * t0) * 0.5f;
        const float w1 = (startWidth + (endWidth - startWidth) * t1) * 0.5f;
        const Vector3 corners[4] = {a - side * w0, a + side * w0, b + side * w1, b - side * w1};
        AddQuad(corners, kUV, Lerp(start, end, (t0 + t1) * 0.5f), whiteTex_);
    }
}

void GLRenderer::BuildDynamic() {
    vertices_.clear();
    segments_.clear();
    const int mask = camera_->cullingMask;
    for (const void* p : lines_) {
        // The list stores void pointers, so this cast is right only because Collect pushed exactly
        // this type into it. The same holds for trails_ and particles_.
        const auto* lr = static_cast<const LineRenderer*>(p);
        if (!Drawn(lr->gameObject(), mask)) continue;
        const auto& pts = lr->GetPositions();
        const Matrix4x4& m = lr->transform().LocalToWorldMatrix();
        // Ends and colours follow the width profile's two ends.
        const float w0 = lr->WidthAt(0.0f), w1 = lr->WidthAt(1.0f);
        Color start = lr->startColor, end = lr->endColor;
        if (const auto mat = lr->SharedMaterial(); mat && mat->HasProperty("_Color")) {
            start = start * mat->Color();
            end = end * mat->Color();
        }
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            // Points kept in the object's own space are moved to world space here, because the
            // flat shader applies only the camera.
            Vector3 seg[2] = {pts[i], pts[i + 1]};
            if (!lr->useWorldSpace) {
                seg[0] = Vector3(m * Vector4(seg[0], 1.0f));
                seg[1] = Vector3(m * Vector4(seg[1], 1.0f));
            }
            const float n = static_cast<float>(pts.size() - 1);
            // With three points and a width going from 1 to 0, the first segment runs from 1 to
            // 0.5 and the second from 0.5 to 0. Passing segments singly to AddStrip gives each its
            // own blend of the two colours.
            const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
            AddStrip(seg, 2, w0 + (w1 - w0) * t0, w0 + (w1 - w0) * t1, Lerp(start, end, t0),
                     Lerp(start, end, t1));
        }
    }
    for (const void* p : trails_) {
        const auto* tr = static_cast<const TrailRenderer*>(p);
        if (!Drawn(tr->gameObject(), mask)) continue;
        const int n = tr->PositionCount();
        for (int i = 0; i + 1 < n; ++i) {
            // Trail points are used as they stand, without the object's matrix.
            const Vector3 seg[2] = {tr->GetPosition(i), tr->GetPosition(i + 1)};
            // Oldest first: the trail's end is its oldest point.
            const float t0 = 1.0f - static_cast<float>(i) / static_cast<float>(n - 1);
            // With three points t goes 1, 0.5, 0, so the first, oldest point gets endWidth and
            // endColor, and the last gets the start values.
            const float t1 = 1.0f - static_cast<float>(i + 1) / static_cast<float>(n - 1);
            AddStrip(seg, 2, tr->startWidth + (tr->endWidth - tr->startWidth) * t0,
                     tr->startWidth + (tr->endWidth - tr->startWidth) * t1,
                     Lerp(tr->startColor, tr->endColor, t0), Lerp(tr->startColor, tr->endColor, t1));
        }
    }
    // Particles are squares turned to the camera.
    const Vector3 right(view_[0][0], view_[1][0], view_[2][0]);
    // The view's rotation part is the inverse of the camera's, and for a rotation that is its
    // transpose. Its rows are therefore the camera's axes in world space; glm indexes by column
    // first, hence the fixed second index.
    const Vector3 up(view_[0][1], view_[1][1], view_[2][1]);
    static const Vector2 kUV[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const void* p : particles_) {
        const auto* ps = static_cast<const ParticleSystem*>(p);
        if (!Drawn(ps->gameObject(), mask)) continue;
        for (const Particle& pt : ps->Particles()) {
            const float h = pt.size * 0.5f;
            const Vector3 corners[4] = {pt.position - right * h - up * h, pt.position - right * h + up * h,
                                        pt.position + right * h + up * h, pt.position + right * h - up * h};
            AddQuad(corners, kUV, pt.color, whiteTex_);
        }
    }
    // Canvases last, by their sorting order: a panel in front of the camera covers the scene.
    // An insertion sort keeps equal orders in scene order and needs no buffer, unlike a stable sort.
    for (size_t i = 1; i < canvases_.size(); ++i)
        for (size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
            std::swap(canvases_[j - 1], canvases_[j]);
    // Only the root canvas's own layer is tested against the mask. The graphics below it are not
    // tested again.
    for (const Canvas* canvas : canvases_)
        if (Drawn(canvas->gameObject(), mask)) AddCanvas(*canvas);
}

void GLRenderer::AddCanvas(const Canvas& canvas) {
    ++stats_.canvases;
    // The list is shared by all canvases, so it is emptied for each one to keep the previous
    // canvas's graphics from being drawn twice.
    graphics_.clear();
    CollectGraphics(canvas.gameObject(), canvas);
    for (const Graphic* g : graphics_) AddGraphic(*g);
}

// Hierarchy order under the canvas is draw order; nested canvases draw with their root.
void GLRenderer::CollectGraphics(const GameObject& g, const Canvas& root) {
    // An inactive object ends the descent, hiding its whole subtree. A disabled graphic, by
    // contrast, hides only itself, and its children are still visited.
    if (!g.ActiveInHierarchy()) return;
    for (const auto& c : g.AllComponents())
        if (const auto* graphic = dynamic_cast<const Graphic*>(c.get()))
            if (graphic->enabled()) graphics_.push_back(graphic);
    // Children follow their parent in the list and so paint over it; later siblings paint over
    // earlier ones.
    for (const Transform* child : g.transform().Children()) CollectGraphics(child->gameObject(), root);
}

// Turns one graphic into quads in its rectangle's plane, carried into world space by its matrix. A
// graphic without a RectTransform or with no visible alpha adds nothing. Anything that is not text
// becomes a single quad.
void GLRenderer::AddGraphic(const Graphic& graphic) {
    const RectTransform* rt = graphic.rectTransform();
    if (!rt) return;
    const Color color = graphic.DrawnColor();
    if (color.a <= 0.0f) return;
    const Rect r = rt->rect();
    const Transform& t = graphic.transform();
    const Matrix4x4& m = t.LocalToWorldMatrix();
    auto world = [&](float x, float y) { return Vector3(m * Vector4(x, y, 0.0f, 1.0f)); };

    if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        if (!hasFont_) return;
        // Layout clears glyphs_ before filling it, so the one buffer serves each text in turn.
        // Each glyph has its own colour, as marks in the text may change it.
        font_.Layout(*text, r, color, glyphs_);
        for (const GlyphQuad& q : glyphs_) {
            const Vector3 corners[4] = {world(q.min.x, q.min.y), world(q.min.x, q.max.y),
                                        world(q.max.x, q.max.y), world(q.max.x, q.min.y)};
            const Vector2 uv[4] = {{q.uvMin.x, q.uvMin.y},
                                   {q.uvMin.x, q.uvMax.y},
                                   {q.uvMax.x, q.uvMax.y},
                                   {q.uvMax.x, q.uvMin.y}};
            AddQuad(corners, uv, q.color, fontTex_);
        }
        stats_.glyphs += static_cast<int>(glyphs_.size());
        return;
    }
    float x0 = r.XMin(), y0 = r.YMin(), x1 = r.XMax(), y1 = r.YMax();
    uint32_t texture = whiteTex_;
    Vector2 uvMin(0.0f), uvMax(1.0f);
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        if (image->type == ImageType::Filled) {
            // The fill shrinks the quad from the side opposite its origin: on a rectangle from -50
            // to 50, a horizontal fill of 0.25 from origin 0 ends at -25. An empty fill is
            // dropped, since it would have no area.
            const float f = image->fillAmount();
            if (f <= 0.0f) return;
            // Horizontal and vertical fills grow from their origin; the radial ones are drawn as
            // the share of the rectangle across their first axis.
            if (image->fillMethod == FillMethod::Vertical) {
                if (image->fillOrigin == 0)
                    y1 = y0 + (y1 - y0) * f;
                else
                    y0 = y1 - (y1 - y0) * f;
            } else {
                if (image->fillOrigin == 0)
                    x1 = x0 + (x1 - x0) * f;
                else
                    x0 = x1 - (x1 - x0) * f;
            }
        }
        // With no sprite named, or none found, the white texture stays and the image is a plain
        // rectangle in its own colour.
        if (!image->sprite.empty())
            if (auto* tex = Resources::Load<Texture2D>(image->sprite)) texture = TextureOf(tex, nullptr);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&graphic)) {
        if (!raw->texture.empty())
            if (auto* tex = Resources::Load<Texture2D>(raw->texture)) texture = TextureOf(tex, nullptr);
        // The rectangle picks a part of the texture: x 0.25 with width 0.5 shows the span from
        // 0.25 to 0.75. TextureOf leaves GL's default wrapping on, so values beyond 0 to 1 repeat
        // the picture.
        uvMin = {raw->uvRect.x, raw->uvRect.y};
        uvMax = uvMin + Vector2(raw->uvRect.width, raw->uvRect.height);
    }
    const Vector3 corners[4] = {world(x0, y0), world(x0, y1), world(x1, y1), world(x1, y0)};
    const Vector2 uv[4] = {{uvMin.x, uvMin.y}, {uvMin.x, uvMax.y}, {uvMax.x, uvMax.y}, {uvMax.x, uvMin.y}};
    AddQuad(corners, uv, color, texture);
}

void GLRenderer::FlushDynamic() {
    if (vertices_.empty()) return;
    glUseProgram(flatProgram_);
    glUniformMatrix4fv(uFlatVP_, 1, GL_FALSE, glm::value_ptr(viewProjection_));
    glUniform1i(uFlatTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(dynVao_);
    StreamInto(dynVbo_, dynCapacity_, vertices_.data(), vertices_.size() * sizeof(Vertex));
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Depth is still tested, so opaque meshes hide quads behind them. With writes off the quads do
    // not hide one another, and the order in which they were added decides what lies on top.
    glDepthMask(GL_FALSE);
    // Panels just in front of the eye (the fader's cover) are kept rather than cut by the near plane.
    glEnable(GL_DEPTH_CLAMP);
    // Segments are drawn in the order they were opened, one draw each; first and count are in
    // vertices, not bytes.
    for (const Segment& s : segments_) {
        glBindTexture(GL_TEXTURE_2D, s.texture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(s.first), static_cast<GLsizei>(s.count));
        ++stats_.drawCalls;
    }
    glDisable(GL_DEPTH_CLAMP);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Copies the last drawn frame to the window, stretched to its size, and does nothing before the
// first Draw. Linear filtering is allowed because only colour is copied. The offscreen target is
// bound again at the end.
void GLRenderer::BlitToWindow(int windowWidth, int windowHeight) const {
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, targetWidth_, targetHeight_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
}

// Gives the last drawn frame as tightly packed RGBA bytes, top row first, at the size of the
// target and not of the window. Without a target the buffer is left zeroed.
void GLRenderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    width = targetWidth_;
    height = targetHeight_;
    rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!fbo_) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run from the bottom; pictures from the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Rows are swapped in pairs from the outside in, through one spare row. With five rows, 0
    // trades with 4 and 1 with 3, while row 2 is already in place.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &rgba[static_cast<size_t>(y) * row];
        uint8_t* b = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

}  // namespace engine
