/*
 * Implements property storage for materials and per-renderer blocks, with one map per value type.
 * Reads go through find and never insert, so asking for a missing name leaves HasProperty and
 * IsEmpty unchanged. Material textures sit in slots that also carry offset and scale, which is why
 * their getters do their own search instead of using Lookup.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
// V is deduced from the fallback, so the fallback must have the map's value type: passing 0
// instead of 0.0f for a float map would cut 0.5 down to 0.
template <class M, class V>
V Lookup(const M& map, const std::string& name, V fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

// Each call makes a new object, so two shaders found by the same name differ as pointers; compare
// their names instead.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    return name.empty() ? nullptr : std::make_shared<Shader>(name);
}

Color MaterialPropertyBlock::GetColor(const std::string& name) const {
    return Lookup(colors_, name, Color::Clear());
}
float MaterialPropertyBlock::GetFloat(const std::string& name) const {
    return Lookup(floats_, name, 0.0f);
}
int MaterialPropertyBlock::GetInt(const std::string& name) const {
    return Lookup(ints_, name, 0);
}
Vector4 MaterialPropertyBlock::GetVector(const std::string& name) const {
    return Lookup(vectors_, name, Vector4(0.0f));
}
std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(const std::string& name) const {
    // A bare nullptr would make V the null pointer type, hence the typed empty pointer.
    return Lookup(textures_, name, std::shared_ptr<Texture>());
}
// A texture set to null still counts as an entry, so such a block is not empty.
bool MaterialPropertyBlock::IsEmpty() const {
    return colors_.empty() && floats_.empty() && ints_.empty() && vectors_.empty() && textures_.empty();
}
void MaterialPropertyBlock::Clear() {
    *this = MaterialPropertyBlock();
}

// New materials start white, as surfaces do before anyone tints them.
Material::Material(std::shared_ptr<engine::Shader> shader_) : shader(std::move(shader_)) {
    // Without this entry the main colour would read as the missing-name fallback, Color::Clear().
    colors_["_Color"] = Color::White();
}

// An empty name leaves the shader null, but the material still gets its white colour.
Material::Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}

Color Material::GetColor(const std::string& name) const {
    return Lookup(colors_, name, Color::Clear());
}
float Material::GetFloat(const std::string& name) const {
    return Lookup(floats_, name, 0.0f);
}
int Material::GetInt(const std::string& name) const {
    return Lookup(ints_, name, 0);
}
Vector4 Material::GetVector(const std::string& name) const {
    return Lookup(vectors_, name, Vector4(0.0f));
}
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    auto it = textures_.find(name);
    // Null also comes back for a slot that so far has only an offset or scale.
    return it == textures_.end() ? nullptr : it->second.texture;
}
Vector2 Material::GetTextureOffset(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(0.0f) : it->second.offset;
}
Vector2 Material::GetTextureScale(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? Vector2(1.0f) : it->second.scale;
}
// Setting only a texture's offset or scale creates its slot and is enough to make this true.
// Keywords are not looked at.
bool Material::HasProperty(const std::string& name) const {
    return colors_.count(name) || floats_.count(name) || ints_.count(name) || vectors_.count(name) ||
           textures_.count(name);
}

// Whole maps are replaced, so properties set only on this material disappear. Its name, shader and
// render queue stay, and textures are shared with the other material, not duplicated.
void Material::CopyPropertiesFromMaterial(const Material& other) {
    colors_ = other.colors_;
    floats_ = other.floats_;
    ints_ = other.ints_;
    vectors_ = other.vectors_;
    textures_ = other.textures_;
    keywords_ = other.keywords_;
}

}  // namespace engine
