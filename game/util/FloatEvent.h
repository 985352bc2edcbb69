#pragma once

#include "engine/core/Event.h"

namespace Tarn {

// A scene-wired event list that carries one float (a grip or trigger value, a slider's position).
class FloatEvent : public engine::EventList<float> {};

}  // namespace Tarn
