#pragma once

#include "engine/core/Event.h"
#include "engine/math/Types.h"

namespace Tarn {

// A scene-wired event list that carries one two-component vector (a stick's deflection).
class Vector2Event : public engine::EventList<engine::Vector2> {};

}  // namespace Tarn
