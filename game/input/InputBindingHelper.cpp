/*
 * Forwards a binding query to the shared InputBridge instance.
 */
#include "game/input/InputBindingHelper.h"

#include "game/input/InputBridge.h"

bool InputBindingHelper::GetBinding(Tarn::ControllerBinding binding) {
    return Tarn::InputBridge::Instance()->GetControllerBindingValue(binding);
}
