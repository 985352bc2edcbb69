/*
 * Treats a hit as valid only when both its raycaster and its object are set.
 */
#include "engine/ui/RaycastResult.h"

#include "engine/ui/BaseRaycaster.h"

namespace engine {

bool RaycastResult::isValid() const {
    return module && gameObject;
}

}  // namespace engine
