#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Marks the object of a fingertip collider: physical UI keys and push buttons react to colliders that
// carry it and to no others.
class UITrigger : public engine::Behaviour {};

}  // namespace Tarn
