#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class Camera;

// Something the event system asks what lies under a pointer. Raycasters take part while enabled.
class BaseRaycaster : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    // Appends this raycaster's hits for the pointer; the event system sorts them afterwards.
    virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results);
    // The camera whose view the pointer's screen position is taken in, or none.
    virtual Camera* eventCamera() const { return nullptr; }
};

}  // namespace engine
