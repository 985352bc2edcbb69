#pragma once

#include "engine/core/World.h"

namespace Tarn {

// A fired projectile. Grabbing asks only whether an object carries one: picking up a projectile that
// stuck somewhere frees it from what it stuck to.
class Projectile : public engine::Behaviour {};

}  // namespace Tarn
