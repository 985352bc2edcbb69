#pragma once

#include <vector>

#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class EventSystem;

// The base of input modules: turns some device into UI events, once per frame when the event system
// on the same object asks it to process.
class BaseInputModule : public Behaviour {
public:
    BaseInputModule() = default;
    // A copy starts with an empty result cache.
    BaseInputModule(const BaseInputModule& other) : Behaviour(other) {}

    void Awake() override {}
    void Start() override {}

    // One frame of input processing; called by the event system while this module is active.
    virtual void Process() {}
    virtual bool IsModuleSupported() const { return true; }
    // Whether this module wants to take over from the running one.
    virtual bool ShouldActivateModule() const { return IsActiveAndEnabled(); }
    // Called when the event system starts using this module: selects the event system's first
    // selected object when nothing is selected yet.
    virtual void ActivateModule();
    virtual void DeactivateModule() {}
    // Called every frame, active or not, before the module is chosen.
    virtual void UpdateModule() {}

    // The event system on the same object, or none.
    EventSystem* eventSystem() const;

    // The first result that still has an object, or an empty result.
    static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
    // The nearest object that is an ancestor of (or is) both, or none.
    static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

protected:
    // Sends exit to the objects the pointer no longer hovers and enter to the newly hovered ones (the
    // new target and its parents up to the common root), and keeps the event data's hovered list.
    void HandlePointerExitAndEnter(PointerEventData& eventData, GameObject* newEnterTarget);
    // Sends the update-selected event to the selected object; returns whether it was used.
    bool SendUpdateEventToSelectedObject();

    // Reused by modules for the raycasts of each frame.
    std::vector<RaycastResult> raycastResultCache;
};

}  // namespace engine
