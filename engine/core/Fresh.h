#pragma once

namespace engine {

// Run-time state that a copy (Instantiate) must not inherit: a copy starts from a fresh value, and
// assigning leaves the target's own state alone. The one way to mark such state; see Component.h.
template <class T>
struct Fresh {
    T value{};
    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
};

}  // namespace engine
