#pragma once

#include "engine/core/World.h"

namespace Tarn {

// Marks an object that carries hand-pose data; it has no settings of its own.
class HandPoseDefinitions : public engine::Behaviour {};

}  // namespace Tarn
