#pragma once

#include "engine/core/Event.h"

namespace engine {

// The running program, as game code sees it through the current world.
class Application {
public:
    static void Quit();
    static bool IsEditor();
    static void SetIsEditor(bool editor);
    static bool IsFocused();
    static Event<>& OnBeforeRender();
};

}  // namespace engine
