#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<uint64_t> g_nextId{1};
}

CloneRemap*& CloneRemap::Active() {
    thread_local CloneRemap* active = nullptr;
    return active;
}

Object::Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})), id_(g_nextId++) {}

Object::Object(const Object& other)
    : name(other.name), handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})), id_(g_nextId++) {}

Object::~Object() {
    if (handle_ && handle_->target == this) handle_->target = nullptr;
}

}  // namespace engine
