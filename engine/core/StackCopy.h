#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace engine {

// A copy of a list to walk while callbacks change the original. Lists of up to N entries are copied
// onto the stack, so the per-frame walks of short lists (an object's holders, its receivers) do not
// touch the heap; longer ones fall back to a vector.
template <class T, size_t N>
class StackCopy {
public:
    explicit StackCopy(const std::vector<T>& from) : size_(from.size()) {
        if (size_ <= N)
            std::copy(from.begin(), from.end(), local_.begin());
        else
            heap_ = from;
    }
    const T* begin() const { return size_ <= N ? local_.data() : heap_.data(); }
    const T* end() const { return begin() + size_; }
    size_t size() const { return size_; }

private:
    size_t size_;
    std::array<T, N> local_{};
    std::vector<T> heap_;
};

}  // namespace engine
