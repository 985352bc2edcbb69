/*
 * Manages material slots through two lists: the materials, and flags for the slots that hold a
 * private copy. Material and Materials clone a shared slot on first use and flag it, the shared
 * setters drop the flags, and SetMaterial and SetMaterials set them. IsVisible tests the virtual
 * Bounds against the cameras.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Camera.h"

namespace engine {

Renderer::Renderer(const Renderer& other)
    : Behaviour(other),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      block_(other.block_) {}

std::shared_ptr<engine::Material> Renderer::SharedMaterial() const {
    return materials_.empty() ? nullptr : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<engine::Material> m) {
    if (materials_.empty()) materials_.push_back(nullptr);
    materials_[0] = std::move(m);
    // A flag left true would make Instance hand out the shared material uncopied, and edits would
    // reach its other users.
    if (!owned_.empty()) owned_[0] = false;
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> list) {
    materials_ = std::move(list);
    owned_.clear();
}

void Renderer::SetOwned(size_t slot) {
    // The flag list grows only as far as needed: slot 2 on an empty list gives false, false, true.
    if (owned_.size() <= slot) owned_.resize(slot + 1, false);
    owned_[slot] = true;
}

std::shared_ptr<engine::Material> Renderer::Instance(size_t slot) {
    if (slot >= materials_.size() || !materials_[slot]) return nullptr;
    // Later calls skip the copy, so they return the same instance and the name gets its suffix
    // once.
    if (!Owned(slot)) {
        auto copy = std::make_shared<engine::Material>(*materials_[slot]);
        copy->name += " (Instance)";
        materials_[slot] = std::move(copy);
        SetOwned(slot);
    }
    return materials_[slot];
}

std::shared_ptr<engine::Material> Renderer::Material() {
    return Instance(0);
}

void Renderer::SetMaterial(std::shared_ptr<engine::Material> m) {
    SetSharedMaterial(std::move(m));
    if (materials_[0]) SetOwned(0);
}

std::vector<std::shared_ptr<engine::Material>> Renderer::Materials() {
    for (size_t i = 0; i < materials_.size(); ++i) Instance(i);
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<engine::Material>> list) {
    materials_ = std::move(list);
    // The given materials are taken as this renderer's own without cloning. Flagged null slots do
    // no harm, as Instance returns before it looks at the flag.
    owned_.assign(materials_.size(), true);
}

engine::Bounds Renderer::Bounds() const {
    return engine::Bounds(transform().Position(), Vector3(0.0f));
}

bool Renderer::IsVisible() const {
    if (!IsActiveAndEnabled()) return false;
    const int layer = gameObject().layer;
    // The culling mask is tested by bit, layer 5 being 1 << 5 = 32, and a shift outside 0 to 31
    // would be undefined.
    if (layer < 0 || layer > 31) return false;
    const engine::Bounds b = Bounds();
    for (const Camera* camera : Camera::AllCameras())
        if ((camera->cullingMask & (1 << layer)) && camera->CanSee(b)) return true;
    return false;
}

}  // namespace engine
