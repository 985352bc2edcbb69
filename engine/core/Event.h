#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Identity of a handler: one member function of one object, or a token for a free callable.
struct HandlerKey {
    const void* target = nullptr;
    unsigned char method[sizeof(void(Object::*)()) * 2] = {};
    uint64_t token = 0;

    bool operator==(const HandlerKey& o) const {
        return target == o.target && token == o.token && std::memcmp(method, o.method, sizeof(method)) == 0;
    }
    template <class M>
    static HandlerKey Of(const void* target, M method) {
        static_assert(sizeof(M) <= sizeof(HandlerKey::method));
        HandlerKey k;
        k.target = target;
        std::memcpy(k.method, &method, sizeof(M));
        return k;
    }
};

uint64_t NextHandlerToken();

// A static delegate. Handlers run in the order they were added; a handler added twice runs twice;
// adding or removing during a raise takes effect from the next raise; a handler whose object has been
// destroyed never runs.
template <class... Args>
class Event {
public:
    Event() = default;
    // Subscriptions belong to the original: a copied component (Instantiate) starts with none.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    template <class T>
    void Add(T* target, void (T::*method)(Args...)) {
        handlers_.push_back({HandlerKey::Of(target, method), WeakOf(target),
                             [target, method](Args... a) { (target->*method)(a...); }});
    }
    template <class T>
    void Remove(T* target, void (T::*method)(Args...)) {
        RemoveKey(HandlerKey::Of(target, method));
    }
    // A free callable; keep the returned token to remove it.
    uint64_t Add(std::function<void(Args...)> fn) {
        HandlerKey k;
        k.token = NextHandlerToken();
        handlers_.push_back({k, {}, std::move(fn)});
        return k.token;
    }
    void Remove(uint64_t token) {
        HandlerKey k;
        k.token = token;
        RemoveKey(k);
    }
    void Clear() { handlers_.clear(); }
    size_t Count() const { return handlers_.size(); }

    void Invoke(Args... args) {
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& h : snapshot) {
            if (h.owner && h.owner->target == nullptr) continue;
            h.fn(args...);
        }
        Prune();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Handler {
        HandlerKey key;
        std::shared_ptr<ObjectHandle> owner;  // empty for plain callables
        std::function<void(Args...)> fn;
    };
    template <class T>
    static std::shared_ptr<ObjectHandle> WeakOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(target)->Handle();
        else
            return {};
    }
    void RemoveKey(const HandlerKey& key) {
        // A handler added twice is removed once per call, the latest addition first.
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->key == key) {
                handlers_.erase(std::next(it).base());
                return;
            }
        }
    }
    void Prune() {
        std::erase_if(handlers_, [](const Handler& h) { return h.owner && h.owner->target == nullptr; });
    }
    std::vector<Handler> handlers_;
};

// A scene-wired event list: listeners wired by the scene (copied, with their targets remapped, when
// the object is instantiated) run first, then listeners added at run time.
template <class... Args>
class EventList {
public:
    EventList() = default;
    EventList(const EventList& o) : persistent_(o.persistent_) {}
    EventList& operator=(const EventList& o) {
        persistent_ = o.persistent_;
        runtime_.Clear();
        return *this;
    }

    // Scene wiring: a member function of a component or object.
    template <class T>
    void AddPersistentListener(T* target, void (T::*method)(Args...)) {
        persistent_.push_back({Ref<Object>(static_cast<Object*>(target)),
                               [method](Object* o, Args... a) { (static_cast<T*>(o)->*method)(a...); }});
    }
    // Scene wiring with a fixed argument (a button that passes a value, say).
    void AddPersistentCall(Object* target, std::function<void(Object*, Args...)> call) {
        persistent_.push_back({Ref<Object>(target), std::move(call)});
    }
    uint64_t AddListener(std::function<void(Args...)> fn) { return runtime_.Add(std::move(fn)); }
    template <class T>
    void AddListener(T* target, void (T::*method)(Args...)) {
        runtime_.Add(target, method);
    }
    void RemoveListener(uint64_t token) { runtime_.Remove(token); }
    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        runtime_.Remove(target, method);
    }
    void RemoveAllListeners() { runtime_.Clear(); }
    size_t PersistentCount() const { return persistent_.size(); }
    size_t ListenerCount() const { return runtime_.Count(); }

    void Invoke(Args... args) {
        const std::vector<Persistent> snapshot = persistent_;
        for (const Persistent& p : snapshot)
            if (Object* o = p.target.Get()) p.call(o, args...);
        runtime_.Invoke(args...);
    }

private:
    struct Persistent {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    std::vector<Persistent> persistent_;
    Event<Args...> runtime_;
};

}  // namespace engine
