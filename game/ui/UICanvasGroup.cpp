/*
 * Switches every live canvas in the list on or off by comparing its position with the index.
 */
#include "game/ui/UICanvasGroup.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(UICanvasGroup);

void UICanvasGroup::ActivateCanvas(int index) {
    for (size_t i = 0; i < CanvasObjects.size(); ++i)
        if (GameObject* canvas = CanvasObjects[i].Get()) canvas->SetActive(static_cast<int>(i) == index);
}

}  // namespace Tarn
