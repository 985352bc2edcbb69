#pragma once

#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Fresh.h"

namespace Tarn {

// A control missing a part it needs skips that step every frame; saying so once is enough.
inline void WarnOnce(engine::Fresh<bool>& warned, std::string_view message, const engine::Object* context) {
    if (warned.value) return;
    warned.value = true;
    engine::Debug::LogWarning(message, context);
}

}  // namespace Tarn
