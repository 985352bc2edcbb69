#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

struct ObjectHandle;
struct RoutineState;

// A world's routines and delayed calls, resumed and run against its clock.
class RoutineRunner {
public:
    explicit RoutineRunner(const FrameClock& clock) : clock_(clock) {}
    RoutineRunner(const RoutineRunner&) = delete;

    // Runs the routine to its first wait; null for an empty routine.
    std::shared_ptr<RoutineState> Start(Behaviour* owner, Routine routine, RoutineState* parent,
                                        const std::string& name = {});
    void Stop(RoutineState* state);
    // Every routine of the owner (of that name, when one is given).
    void StopOf(const Behaviour* owner, const std::string* name = nullptr);
    // Every routine whose owner is one of these objects, or (by handle) was one of them.
    void StopOwnedBy(const std::unordered_set<const Object*>& owners);
    void StopOwnedByHandles(const std::unordered_set<const ObjectHandle*>& owners);
    bool Empty() const { return routines_.empty(); }
    size_t Count() const;

    // The passes of a frame that resume routines: each resumes the waits that end in it.
    enum class Pass { FixedStep, Frame, EndOfFrame };
    void Resume(Pass pass);

    void Invoke(Behaviour* owner, const std::string& name, float delay, float rate,
                std::function<void()> call);
    void CancelInvoke(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string* name) const;
    // The calls due by now, in the order they were asked for; repeating ones are due again a rate later.
    void RunDelayedCalls();

    void Clear();

private:
    struct DelayedCall {
        Ref<Behaviour> owner;
        std::string name;
        double due;
        float rate;
        std::function<void()> call;
        uint64_t id;
    };

    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(const std::shared_ptr<RoutineState>& state);

    const FrameClock& clock_;
    std::vector<std::shared_ptr<RoutineState>> routines_;  // in start order
    // Set when a routine ends (the next pass sweeps the list) or starts waiting for a physics step or
    // the frame's end (the next pass of that kind runs); passes with nothing to do skip the list.
    bool routinesFinished_ = false;
    bool fixedStepWaiters_ = false;
    bool endOfFrameWaiters_ = false;
    uint64_t phase_ = 0;
    std::vector<DelayedCall> delayed_;
    uint64_t nextDelayedId_ = 0;
};

}  // namespace engine
