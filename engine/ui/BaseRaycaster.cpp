/*
 * Lists the raycaster with the UI layer while it is enabled, which is where
 * EventSystem::RaycastAll finds it. The base Raycast adds no hits.
 */
#include "engine/ui/BaseRaycaster.h"

#include "engine/ui/UILayer.h"

namespace engine {

void BaseRaycaster::OnEnable() {
    if (UILayer* layer = UILayer::Get()) layer->AddRaycaster(this);
}

void BaseRaycaster::OnDisable() {
    if (UILayer* layer = UILayer::Get()) layer->RemoveRaycaster(this);
}

void BaseRaycaster::Raycast(const PointerEventData& /*eventData*/, std::vector<RaycastResult>& /*results*/) {}

TARN_REGISTER_COMPONENT(BaseRaycaster);

}  // namespace engine
