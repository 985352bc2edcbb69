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
        Append({HandlerKey::Of(target, method), WeakOf(target),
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
        Append({k, {}, std::move(fn)});
        return k.token;
    }
    void Remove(uint64_t token) {
        HandlerKey k;
        k.token = token;
        RemoveKey(k);
    }
    void Clear() {
        for (Handler& h : handlers_) Retire(h);
        added_.clear();
        Compact();
    }
    size_t Count() const {
        size_t n = added_.size();
        for (const Handler& h : handlers_) n += h.removedAt == kLive ? 1 : 0;
        return n;
    }

    // Runs the handlers in place, copying none. While a raise runs, handlers added wait in a list of their
    // own and removed ones are only marked, so nothing a handler does moves the handler running.
    void Invoke(Args... args) {
        const uint64_t raise = ++raises_;
        {
            const Raising guard(*this);
            for (const Handler& h : handlers_) {
                // Removed during this raise (or an outer one): it still runs; removed before: it does not.
                if (h.removedAt < raise) continue;
                if (h.owner && h.owner->target == nullptr) continue;
                h.fn(args...);
            }
        }
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    static constexpr uint64_t kLive = ~uint64_t{0};
    struct Handler {
        HandlerKey key;
        HandlePtr owner;  // empty for plain callables
        std::function<void(Args...)> fn;
        uint64_t removedAt = kLive;  // the last raise begun before its removal
    };
    struct Raising {
        explicit Raising(Event& e) : event(e) { ++event.depth_; }
        ~Raising() { --event.depth_; }
        Raising(const Raising&) = delete;
        Event& event;
    };
    template <class T>
    static HandlePtr WeakOf(T* target) {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<const Object*>(target)->Handle();
        else
            return {};
    }
    void Append(Handler h) {
        if (depth_ > 0)
            added_.push_back(std::move(h));
        else
            handlers_.push_back(std::move(h));
    }
    void Retire(Handler& h) {
        if (h.removedAt == kLive) h.removedAt = raises_;
    }
    void RemoveKey(const HandlerKey& key) {
        // The last one added goes first, as delegates do; those added during a raise are the latest.
        for (auto it = added_.rbegin(); it != added_.rend(); ++it) {
            if (it->key == key) {
                added_.erase(std::next(it).base());
                return;
            }
        }
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if (it->removedAt == kLive && it->key == key) {
                Retire(*it);
                Compact();
                return;
            }
        }
    }
    // Once no raise runs over the list: drops removed handlers and those of destroyed objects, and takes
    // in the ones added meanwhile.
    void Compact() {
        if (depth_ > 0) return;
        std::erase_if(handlers_, [](const Handler& h) {
            return h.removedAt != kLive || (h.owner && h.owner->target == nullptr);
        });
        if (added_.empty()) return;
        for (Handler& h : added_) handlers_.push_back(std::move(h));
        added_.clear();
    }
    std::vector<Handler> handlers_;
    std::vector<Handler> added_;  // during a raise
    uint64_t raises_ = 0;
    int depth_ = 0;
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
        Wire({Ref<Object>(static_cast<Object*>(target)),
              [method](Object* o, Args... a) { (static_cast<T*>(o)->*method)(a...); }});
    }
    // Scene wiring with a fixed argument (a button that passes a value, say).
    void AddPersistentCall(Object* target, std::function<void(Object*, Args...)> call) {
        Wire({Ref<Object>(target), std::move(call)});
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
    size_t PersistentCount() const { return persistent_.size() + wiredDuringRaise_.size(); }
    size_t ListenerCount() const { return runtime_.Count(); }

    void Invoke(Args... args) {
        {
            struct Raising {
                int& depth;
                explicit Raising(int& d) : depth(d) { ++depth; }
                ~Raising() { --depth; }
            } guard(raising_);
            for (const Persistent& p : persistent_)
                if (Object* o = p.target.Get()) p.call(o, args...);
        }
        if (raising_ == 0 && !wiredDuringRaise_.empty()) {
            for (Persistent& p : wiredDuringRaise_) persistent_.push_back(std::move(p));
            wiredDuringRaise_.clear();
        }
        runtime_.Invoke(args...);
    }

private:
    struct Persistent {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    // Wiring added while the list runs waits, so the entry running never moves.
    void Wire(Persistent p) {
        if (raising_ > 0)
            wiredDuringRaise_.push_back(std::move(p));
        else
            persistent_.push_back(std::move(p));
    }
    std::vector<Persistent> persistent_;
    std::vector<Persistent> wiredDuringRaise_;
    int raising_ = 0;
    Event<Args...> runtime_;
};

}  // namespace engine
