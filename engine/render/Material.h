/*
 * Defines how surfaces are described: a shader name, a material with named properties, and a block
 * of overrides with the same kinds of property. Values are kept in a separate map for each type,
 * and setters create or overwrite entries while getters fall back to a default. The main colour
 * and main texture accessors are shorthand for the entries "_Color" and "_MainTex", so both routes
 * reach the same data. Nothing here applies a block to a material; the two are independent stores.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Types.h"
#include "engine/render/Texture.h"

namespace engine {

// A shader is known by its name only: there is no GPU behind it.
class Shader {
public:
    explicit Shader(std::string name_) : name(std::move(name_)) {}
    std::string name;

    // A holder for the name; nothing for an empty name.
    static std::shared_ptr<Shader> Find(const std::string& name);
};

// The starting offset and scale equal what Material returns for a missing slot, so creating a slot
// for one of its fields does not change how the others read.
struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vector2 offset{0.0f, 0.0f};
    Vector2 scale{1.0f, 1.0f};
};

// Per-renderer overrides of material properties, without making a material of its own.
class MaterialPropertyBlock {
public:
    void SetColor(const std::string& name, const Color& value) { colors_[name] = value; }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetInt(const std::string& name, int value) { ints_[name] = value; }
    void SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }
    // Stores the pointer only, so later changes to the texture are seen through the block as well.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> value) {
        textures_[name] = std::move(value);
    }
    // Missing names read as clear, zero or nothing.
    Color GetColor(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    // Tells a stored value from a fallback: a colour set to clear and one never set read alike
    // through GetColor.
    bool HasColor(const std::string& name) const { return colors_.count(name) > 0; }
    bool HasFloat(const std::string& name) const { return floats_.count(name) > 0; }
    bool IsEmpty() const;
    void Clear();

private:
    // The type is part of the key: one name can hold a colour and a float at once, and setting one
    // leaves the other alone.
    std::map<std::string, engine::Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
};

// What a surface looks like: a shader and its named properties. Copying copies every property.
class Material {
public:
    // Explicit, so a shader pointer or a name does not silently turn into a material in a call.
    // The default argument makes this the default constructor too, with no shader.
    explicit Material(std::shared_ptr<engine::Shader> shader_ = nullptr);
    explicit Material(const std::string& shaderName);
    // A memberwise copy takes the name, keywords and render queue along with the properties, but
    // the shader and textures remain shared objects.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    std::string name;
    // May be null, either by default or after construction from an empty shader name.
    std::shared_ptr<engine::Shader> shader;

    // The main colour ("_Color") and main texture ("_MainTex").
    engine::Color Color() const { return GetColor("_Color"); }
    // Inside this class the name Color means the accessor above, so the type has to be written
    // engine::Color.
    void SetColor(const engine::Color& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 MainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(const Vector2& v) { SetTextureOffset("_MainTex", v); }
    Vector2 MainTextureScale() const { return GetTextureScale("_MainTex"); }
    void SetMainTextureScale(const Vector2& v) { SetTextureScale("_MainTex", v); }

    void SetColor(const std::string& name, const engine::Color& value) { colors_[name] = value; }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    void SetInt(const std::string& name, int value) { ints_[name] = value; }
    void SetVector(const std::string& name, const Vector4& value) { vectors_[name] = value; }
    // Only the pointer in the slot changes: swapping a texture keeps the offset and scale set
    // earlier.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> value) {
        textures_[name].texture = std::move(value);
    }
    // Works before a texture is set: the slot is created with a null texture that SetTexture can
    // fill later.
    void SetTextureOffset(const std::string& name, const Vector2& v) { textures_[name].offset = v; }
    void SetTextureScale(const std::string& name, const Vector2& v) { textures_[name].scale = v; }
    // Missing names read as clear, zero, nothing, offset 0 and scale 1.
    engine::Color GetColor(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    Vector2 GetTextureOffset(const std::string& name) const;
    Vector2 GetTextureScale(const std::string& name) const;
    bool HasProperty(const std::string& name) const;

    void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
    // Disabling a keyword that is not enabled does nothing.
    void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
    bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) > 0; }
    // The list is a copy, sorted and without duplicates because it comes from a set.
    std::vector<std::string> ShaderKeywords() const { return {keywords_.begin(), keywords_.end()}; }

    // -1 means the shader's own queue (2000, opaque geometry).
    int RenderQueue() const { return renderQueue_ < 0 ? 2000 : renderQueue_; }
    // Values below -1 are stored as -1, so -5 restores the shader's queue, while 0 is kept as a
    // real queue. RenderQueue() therefore gives 2000 after -5 and 0 after 0.
    void SetRenderQueue(int queue) { renderQueue_ = queue < -1 ? -1 : queue; }

    void CopyPropertiesFromMaterial(const Material& other);

private:
    std::map<std::string, engine::Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, int> ints_;
    std::map<std::string, Vector4> vectors_;
    // One slot per name keeps a texture together with its placement.
    std::map<std::string, TextureSlot> textures_;
    std::set<std::string> keywords_;
    // Negative means not overridden; read it through RenderQueue(), which resolves that case.
    int renderQueue_ = -1;
};

}  // namespace engine
