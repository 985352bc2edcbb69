#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Marks a live round: a gun that keeps its rounds as objects counts the active ones.
class Bullet : public engine::Behaviour {};

}  // namespace Tarn
