#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

// One started routine, owned by the world's wait lists while it waits.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    // What the world reads on every pass comes first, together: most passes only look and move on.
    // `wait` and `resumeAt` mirror the promise's as the routine last suspended, so a look needs no
    // visit to the coroutine's frame.
    WaitKind wait = WaitKind::None;
    bool running = false;
    bool stopped = false;
    bool finished = false;
    int suspendedFrame = 0;
    int suspendedPhase = 0;
    double resumeAt = 0;
    Routine::Handle handle;
    Ref<Behaviour> owner;
    std::shared_ptr<RoutineState> parent;  // resumed when this one finishes
    std::weak_ptr<RoutineState> nested;    // the routine this one awaits as part of itself
    std::string name;

    Routine::promise_type& Promise() { return handle.promise(); }
    ~RoutineState() {
        if (handle) handle.destroy();
    }
};

}  // namespace engine
