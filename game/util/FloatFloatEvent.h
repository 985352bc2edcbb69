#pragma once

#include "engine/core/Event.h"

namespace Tarn {

// A scene-wired event list that carries two floats (a value and its previous one, a range).
class FloatFloatEvent : public engine::EventList<float, float> {};

}  // namespace Tarn
