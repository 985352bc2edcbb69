/*
 * Finds or inserts pair states by open addressing with linear probing. FindOrAdd makes room
 * through Rehash before it probes, so the state it returns is valid only until a later insertion
 * rebuilds the table.
 */
#include "engine/physics/detail/PairTable.h"

namespace engine {

size_t PairTable::Hash(const Collider* a, const Collider* b) {
    const uint64_t x = reinterpret_cast<uintptr_t>(a) * 0x9e3779b97f4a7c15ull;
    const uint64_t y = reinterpret_cast<uintptr_t>(b) * 0xc2b2ae3d27d4eb4full;
    const uint64_t h = x ^ (y >> 7) ^ (y << 29);
    return static_cast<size_t>(h ^ (h >> 32));
}

PairState& PairTable::FindOrAdd(Collider* a, Collider* b, bool& added) {
    // Kept at most half full, tombstones included, so probes stay short and always end.
    if ((count_ + erased_ + 1) * 2 > slots_.size())
        Rehash(count_ * 4 > slots_.size() ? slots_.size() * 2 : slots_.size());
    // Capacities start at 64 and double, so they are powers of two and the mask can stand in for a
    // modulo.
    const size_t mask = slots_.size() - 1;
    Entry* reuse = nullptr;
    for (size_t i = Hash(a, b) & mask;; i = (i + 1) & mask) {
        Entry& e = slots_[i];
        if (e.a == a && e.b == b) {
            added = false;
            return e.state;
        }
        if (e.a == Tombstone()) {
            if (!reuse) reuse = &e;
            continue;
        }
        if (e.a != nullptr) continue;
        if (reuse) {
            --erased_;
        } else {
            reuse = &e;
        }
        *reuse = {a, b, {}};
        ++count_;
        added = true;
        return reuse->state;
    }
}

// Also called with the size unchanged, to shed tombstones: 10 live and 22 erased entries in 64
// slots trigger a rebuild at 64.
void PairTable::Rehash(size_t capacity) {
    if (capacity < 64) capacity = 64;
    std::vector<Entry> old;
    old.swap(slots_);
    slots_.assign(capacity, Entry{});
    count_ = 0;
    erased_ = 0;
    const size_t mask = capacity - 1;
    for (const Entry& e : old) {
        if (!Live(e)) continue;
        size_t i = Hash(e.a, e.b) & mask;
        while (slots_[i].a != nullptr) i = (i + 1) & mask;
        slots_[i] = e;
        ++count_;
    }
}

}  // namespace engine
