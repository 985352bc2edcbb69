#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <functional>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}  // namespace

CloneRemap*& CloneRemap::Active() {
    thread_local CloneRemap* active = nullptr;
    return active;
}

Object::Object() : handle_(HandlePtr::Make(this)), id_(g_nextId++) {}

void CloneRemap::Seal() {
    std::sort(handles.begin(), handles.end(),
              [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
}

const HandlePtr* CloneRemap::Find(const ObjectHandle* original) const {
    auto it = std::lower_bound(handles.begin(), handles.end(), original,
                               [](const auto& e, const ObjectHandle* k) { return std::less<>()(e.first, k); });
    return it != handles.end() && it->first == original ? &it->second : nullptr;
}

namespace {
// A copy made inside Instantiate takes the handle the tree's copy has waiting for it, so references
// to the original inside the tree already reach it; any other copy gets a handle of its own.
HandlePtr CopyHandle(const Object& other, Object* self) {
    if (const CloneRemap* remap = CloneRemap::Active())
        if (const HandlePtr* h = remap->Find(other.Handle().get())) {
            (*h)->target = self;
            return *h;
        }
    return HandlePtr::Make(self);
}
}  // namespace

Object::Object(const Object& other) : name(other.name), handle_(CopyHandle(other, this)), id_(g_nextId++) {}

Object::~Object() {
    if (handle_ && handle_->target == this) handle_->target = nullptr;
}

}  // namespace engine
