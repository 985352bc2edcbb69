#pragma once

#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

// Something drawn with materials. Material() and Materials() give this renderer its own copies on first
// use and leave the shared materials alone; SharedMaterial() is the one others see too.
class Renderer : public Behaviour {
public:
    Renderer() = default;
    // A copy shares the materials and makes its own instances when asked.
    Renderer(const Renderer& other);

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    int sortingOrder = 0;

    std::shared_ptr<engine::Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<engine::Material> m);
    const std::vector<std::shared_ptr<engine::Material>>& SharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<engine::Material>> list);
    // Nothing when the renderer has no material.
    std::shared_ptr<engine::Material> Material();
    void SetMaterial(std::shared_ptr<engine::Material> m);
    std::vector<std::shared_ptr<engine::Material>> Materials();
    void SetMaterials(std::vector<std::shared_ptr<engine::Material>> list);

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    bool HasPropertyBlock() const { return !block_.IsEmpty(); }

    // World-space bounds of what is drawn.
    virtual engine::Bounds Bounds() const;
    // Whether an enabled camera that sees this renderer's layer has its bounds in view.
    bool IsVisible() const;

private:
    std::shared_ptr<engine::Material> Instance(size_t slot);
    bool Owned(size_t slot) const { return slot < owned_.size() && owned_[slot]; }
    void SetOwned(size_t slot);
    std::vector<std::shared_ptr<engine::Material>> materials_;
    // Slots holding this renderer's own instance; those past its end hold shared ones, so a copy,
    // which shares every material, needs no list of its own.
    std::vector<bool> owned_;
    MaterialPropertyBlock block_;
};

}  // namespace engine
