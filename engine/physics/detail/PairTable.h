#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Collider;

// What the contact pass remembers of a pair of colliders between steps.
struct PairState {
    uint64_t step = 0;  // the last step it touched in
    bool trigger = false;
    int event = -1;  // its event of that step, when anyone listens
};

// Pair states keyed by two colliders (lower address first) in one flat table with linear probing:
// the contact pass looks up every touching pair each step and then sweeps the whole table, and a
// node per pair would cost a cache miss for each.
class PairTable {
public:
    struct Entry {
        Collider* a = nullptr;  // null: free; the table's own tombstone: erased
        Collider* b = nullptr;
        PairState state;
    };

    // The pair's state; added is set when it was not there.
    PairState& FindOrAdd(Collider* a, Collider* b, bool& added);
    // Calls f(entry) on every pair and erases those it returns true for.
    template <class F>
    void EraseIf(F&& f) {
        for (Entry& e : slots_)
            if (Live(e) && f(static_cast<const Entry&>(e))) {
                e.a = Tombstone();
                --count_;
                ++erased_;
            }
    }
    size_t Size() const { return count_; }
    // Asks the cache for the slot a lookup of the pair starts at.
    void Prefetch(const Collider* a, const Collider* b) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Hash(a, b) & (slots_.size() - 1)]);
    }

private:
    static Collider* Tombstone() { return reinterpret_cast<Collider*>(uintptr_t{1}); }
    static bool Live(const Entry& e) { return e.a != nullptr && e.a != Tombstone(); }
    static size_t Hash(const Collider* a, const Collider* b);
    void Rehash(size_t capacity);

    std::vector<Entry> slots_;
    size_t count_ = 0;
    size_t erased_ = 0;
};

}  // namespace engine
