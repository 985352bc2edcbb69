#pragma once

namespace engine {

// Run-time state that a copy (Instantiate, templates) must not inherit: copying yields a fresh value.
template <class T>
struct FreshState {
    T value{};
    FreshState() = default;
    FreshState(const FreshState&) {}
    FreshState& operator=(const FreshState&) { return *this; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

}  // namespace engine
