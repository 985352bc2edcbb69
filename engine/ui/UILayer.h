#pragma once

#include <vector>

#include "engine/core/World.h"

namespace engine {

class BaseRaycaster;
class EventSystem;

// The world's registry of UI raycasters and event systems; components join in OnEnable and leave
// in OnDisable, so lookups never scan the scene.
class UILayer final : public Subsystem {
public:
    explicit UILayer(World& /*world*/) {}

    // The layer of the current world, or none when no world is running.
    static UILayer* Get();

    void AddRaycaster(BaseRaycaster* raycaster);
    void RemoveRaycaster(BaseRaycaster* raycaster);
    // Live raycasters, in the order they were enabled.
    std::vector<BaseRaycaster*> Raycasters();

    void AddEventSystem(EventSystem* system);
    void RemoveEventSystem(EventSystem* system);
    // The first enabled event system still alive.
    EventSystem* CurrentEventSystem();
    // Moves an enabled event system to the front; others are refused.
    void SetCurrentEventSystem(EventSystem* system);

private:
    std::vector<Ref<BaseRaycaster>> raycasters_;
    std::vector<Ref<EventSystem>> systems_;
};

}  // namespace engine
