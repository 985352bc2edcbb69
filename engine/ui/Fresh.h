#pragma once

namespace engine {

// Run-time state that a copy (Instantiate) must not inherit: copying yields a fresh value.
template <class T>
struct Fresh {
    T value{};

    Fresh() = default;
    Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh&) {
        value = T{};
        return *this;
    }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
};

}  // namespace engine
