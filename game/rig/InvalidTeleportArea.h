#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Marks a collider as ground the teleport must not land on; its presence is all that counts.
class InvalidTeleportArea : public engine::Behaviour {};

}  // namespace Tarn
