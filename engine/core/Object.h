#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed, so a Ref can tell.
struct ObjectHandle {
    Object* target = nullptr;
    uint32_t uses = 0;  // counted by HandlePtr
};

// A counted pointer to a handle. Objects and their references live on one thread, so the count is a
// plain integer: references are copied on every lookup and callback, often where the objects are cold
// in the cache, and an atomic count there stalls everything around it.
class HandlePtr {
public:
    HandlePtr() = default;
    HandlePtr(std::nullptr_t) {}
    static HandlePtr Make(Object* target = nullptr) { return HandlePtr(new ObjectHandle{target, 0}); }
    HandlePtr(const HandlePtr& other) : h_(other.h_) {
        if (h_) ++h_->uses;
    }
    HandlePtr(HandlePtr&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    HandlePtr& operator=(const HandlePtr& other) {
        HandlePtr(other).swap(*this);
        return *this;
    }
    HandlePtr& operator=(HandlePtr&& other) noexcept {
        HandlePtr(std::move(other)).swap(*this);
        return *this;
    }
    ~HandlePtr() {
        if (h_ && --h_->uses == 0) delete h_;
    }
    void swap(HandlePtr& other) noexcept { std::swap(h_, other.h_); }
    void reset() { HandlePtr().swap(*this); }

    ObjectHandle* get() const { return h_; }
    ObjectHandle* operator->() const { return h_; }
    ObjectHandle& operator*() const { return *h_; }
    explicit operator bool() const { return h_ != nullptr; }
    bool operator==(const HandlePtr& other) const { return h_ == other.h_; }
    bool operator==(std::nullptr_t) const { return h_ == nullptr; }

private:
    explicit HandlePtr(ObjectHandle* h) : h_(h) { ++h_->uses; }
    ObjectHandle* h_ = nullptr;
};

// The remapping that Instantiate applies while it copies a tree: references into the copied tree are
// redirected to the copies; everything else is copied as it is.
struct CloneRemap {
    // Sorted by original handle once filled (Seal); trees are small and copied often, so a sorted
    // list beats a hash map that allocates a node per entry.
    std::vector<std::pair<const ObjectHandle*, HandlePtr>> handles;
    void Seal();
    // The copy's handle for an original's, or null when the original is outside the tree.
    const HandlePtr* Find(const ObjectHandle* original) const;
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
    const HandlePtr& Handle() const { return handle_; }

private:
    friend class CoreAccess;
    HandlePtr handle_;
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

    const HandlePtr& RawHandle() const { return handle_; }

private:
    static HandlePtr Remapped(const HandlePtr& h) {
        CloneRemap* remap = CloneRemap::Active();
        if (!remap || !h) return h;
        const HandlePtr* copy = remap->Find(h.get());
        return copy ? *copy : h;
    }
    HandlePtr handle_;
};

// Cast helper for Refs: the target's dynamic type decides.
template <class T, class U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace engine
