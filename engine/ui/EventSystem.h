#pragma once

#include <vector>

#include "engine/core/Fresh.h"
#include "engine/core/World.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RaycastResult.h"

namespace engine {

class BaseInputModule;

// Routes pointer and selection events to UI objects. One is current per world; only the current one
// runs its input module, once per frame in its Update.
class EventSystem : public Behaviour {
public:
    Ref<GameObject> firstSelectedGameObject;
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;

    // The first enabled event system, or none.
    static EventSystem* current();
    static void SetCurrent(EventSystem* system);

    GameObject* currentSelectedGameObject() const { return selected_->Get(); }
    bool alreadySelecting() const { return selecting_.value; }
    // Sends deselect to the old selection and select to the new one. A call made while a selection
    // is under way (from a select or deselect handler) is refused with an error.
    void SetSelectedGameObject(GameObject* selected, BaseEventData* eventData = nullptr);

    // The module that processes this frame's input, or none.
    BaseInputModule* currentInputModule() const;
    // Every enabled raycaster's hits for the pointer, sorted by SortRaycastResults.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Higher sorting order first; among equals, the raycaster with the nearest hit first, its hits
    // together: the graphic drawn later first, then the nearer, then the one found first.
    static void SortRaycastResults(std::vector<RaycastResult>& results);
    // Whether the pointer's current raycast hit anything.
    bool IsPointerOverGameObject(const PointerEventData& eventData) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ChangeModule(BaseInputModule* module);
    BaseInputModule* ChooseModule() const;

    Fresh<Ref<GameObject>> selected_;
    Fresh<Ref<BaseInputModule>> module_;
    mutable Fresh<std::vector<BaseInputModule*>> modules_;  // the object's modules, listed each frame
    Fresh<bool> selecting_;
};

}  // namespace engine
