/*
 * Implements the parts of a component that reach into its GameObject and the World, which the
 * header only forward-declares or does not know.
 */
#include "engine/core/Component.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

// Only the enabled flag is carried over here; the owner, type info, creation number and lifecycle
// flags take their member defaults, so a copy begins unattached and not yet awoken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}

const std::string& Component::TypeName() const {
    return typeInfo_->name;
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject_->CompareTag(tag);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabledInternal(bool enabled) {
    // Setting the current value again stops here, so the world hears of real changes only.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) World::Current().ComponentEnabledChanged(*this, enabled);
}

}  // namespace engine
