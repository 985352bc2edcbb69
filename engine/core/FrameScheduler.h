#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// The per-frame calls a component type can take, each run as one ordered list.
enum class FrameSlot { Fixed, Update, Late, Gui };

// Start calls and the per-frame lists. Components enter the lists after their Start, ordered by their
// type's execution order and then by creation; components that are gone leave them at once and the
// lists are compacted after destruction.
class FrameScheduler {
public:
    // Awoken and waiting for its Start.
    void AddPendingStart(Component& c) { pendingStart_.push_back(&c); }
    // Runs the Start of every pending component that is active and enabled, in order, and enters them
    // into the lists of the calls their type overrides.
    void RunStarts();
    void Run(FrameSlot slot);
    // Gone components are passed over from now on; Compact drops their entries.
    void Unschedule(const std::vector<Component*>& gone);
    // Takes every component marked doomed off the lists.
    void UnscheduleDoomed();
    void Compact();
    size_t ScheduledCount(FrameSlot slot) const;
    size_t PendingStartCount() const { return pendingStart_.size(); }

private:
    struct SlotEntry {
        Component* component;
        int order;
        uint64_t seq;
    };
    using List = std::vector<SlotEntry>;

    std::vector<Component*> pendingStart_;
    std::array<List, 4> lists_;  // by FrameSlot
    // What the Start round in progress will add to the lists: unscheduled like them.
    std::array<List, 4> starting_;
    bool dirty_ = false;
};

}  // namespace engine
