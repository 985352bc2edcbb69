#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace engine {

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed, so a Ref can tell.
struct ObjectHandle {
    Object* target = nullptr;
};

// The remapping that Instantiate applies while it copies a tree: references into the copied tree are
// redirected to the copies; everything else is copied as it is.
struct CloneRemap {
    std::unordered_map<const ObjectHandle*, std::shared_ptr<ObjectHandle>> handles;
    static CloneRemap*& Active();
};

class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    std::string name;

    uint64_t InstanceId() const { return id_; }
    // Marked for destruction: it keeps working until the end of the frame.
    bool IsMarkedForDestroy() const { return markedForDestroy_; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }

private:
    friend class CoreAccess;
    std::shared_ptr<ObjectHandle> handle_;
    uint64_t id_;
    bool markedForDestroy_ = false;
    bool dying_ = false;   // inside a destruction: its callbacks cannot free it twice
    bool doomed_ = false;  // chosen by the destruction now running, freed at its end
};

// A non-owning handle that reads as empty once its target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->Handle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : handle_(Remapped(other.RawHandle())) {}

    Ref(const Ref& other) : handle_(Remapped(other.handle_)) {}
    Ref(Ref&&) noexcept = default;
    // Remaps too, so a hand-written copy constructor that assigns in its body behaves as the default one.
    Ref& operator=(const Ref& other) {
        handle_ = Remapped(other.handle_);
        return *this;
    }
    Ref& operator=(Ref&&) noexcept = default;
    Ref& operator=(T* object) { return *this = Ref(object); }

    T* Get() const { return handle_ && handle_->target ? static_cast<T*>(handle_->target) : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const void*>(Get()) == static_cast<const void*>(other.Get());
    }
    bool operator==(const T* object) const { return Get() == object; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    const std::shared_ptr<ObjectHandle>& RawHandle() const { return handle_; }

private:
    static std::shared_ptr<ObjectHandle> Remapped(const std::shared_ptr<ObjectHandle>& h) {
        CloneRemap* remap = CloneRemap::Active();
        if (!remap || !h) return h;
        auto it = remap->handles.find(h.get());
        return it == remap->handles.end() ? h : it->second;
    }
    std::shared_ptr<ObjectHandle> handle_;
};

// Cast helper for Refs: the target's dynamic type decides.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
