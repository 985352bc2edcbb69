/*
 * Registers its canvas through VRUISystem::Instance(), which creates the module if the scene has
 * none.
 */
#include "game/ui/VRCanvas.h"

#include "engine/ui/Canvas.h"
#include "game/ui/VRUISystem.h"

using namespace engine;

namespace Tarn {

TARN_REGISTER_COMPONENT(VRCanvas);

void VRCanvas::Start() {
    VRUISystem::Instance()->AddCanvas(GetComponent<Canvas>());
}

}  // namespace Tarn
