#pragma once

#include <vector>

#include "engine/core/World.h"

namespace Tarn {

// Keeps one canvas object of a list active; scenes call it through their wired events.
class UICanvasGroup : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> CanvasObjects;

    // Activates the entry at the index and deactivates the others; an index outside the list
    // deactivates all of them. Empty entries are skipped.
    void ActivateCanvas(int index);
};

}  // namespace Tarn
