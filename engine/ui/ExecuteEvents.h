#pragma once

#include <functional>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"

namespace engine::ExecuteEvents {

namespace detail {
inline void Send(IPointerEnterHandler& h, PointerEventData& d) {
    h.OnPointerEnter(d);
}
inline void Send(IPointerExitHandler& h, PointerEventData& d) {
    h.OnPointerExit(d);
}
inline void Send(IPointerDownHandler& h, PointerEventData& d) {
    h.OnPointerDown(d);
}
inline void Send(IPointerUpHandler& h, PointerEventData& d) {
    h.OnPointerUp(d);
}
inline void Send(IPointerClickHandler& h, PointerEventData& d) {
    h.OnPointerClick(d);
}
inline void Send(IInitializePotentialDragHandler& h, PointerEventData& d) {
    h.OnInitializePotentialDrag(d);
}
inline void Send(IBeginDragHandler& h, PointerEventData& d) {
    h.OnBeginDrag(d);
}
inline void Send(IDragHandler& h, PointerEventData& d) {
    h.OnDrag(d);
}
inline void Send(IEndDragHandler& h, PointerEventData& d) {
    h.OnEndDrag(d);
}
inline void Send(IDropHandler& h, PointerEventData& d) {
    h.OnDrop(d);
}
inline void Send(IScrollHandler& h, PointerEventData& d) {
    h.OnScroll(d);
}
inline void Send(ISelectHandler& h, BaseEventData& d) {
    h.OnSelect(d);
}
inline void Send(IDeselectHandler& h, BaseEventData& d) {
    h.OnDeselect(d);
}
inline void Send(ISubmitHandler& h, BaseEventData& d) {
    h.OnSubmit(d);
}
inline void Send(ICancelHandler& h, BaseEventData& d) {
    h.OnCancel(d);
}
inline void Send(IUpdateSelectedHandler& h, BaseEventData& d) {
    h.OnUpdateSelected(d);
}

// Disabled behaviours and inactive objects receive no events.
inline bool ShouldSend(const Component& c) {
    return c.IsActiveAndEnabled() && !c.IsMarkedForDestroy();
}

template <class H>
std::vector<Ref<Component>> HandlersOn(const GameObject& target) {
    std::vector<Ref<Component>> out;
    if (!target.ActiveInHierarchy()) return out;
    for (const auto& c : target.AllComponents())
        if (dynamic_cast<H*>(c.get()) && ShouldSend(*c)) out.emplace_back(c.get());
    return out;
}
}  // namespace detail

// Whether the object has a component that would receive H now.
template <class H>
bool CanHandle(const GameObject* target) {
    return target && !detail::HandlersOn<H>(*target).empty();
}

// Delivers to every H on the one target object, through fn(H&, data). Returns whether any received it.
// The handler list is taken first, so a handler that adds or destroys components cannot upset it.
template <class H, class D, class F>
bool Execute(GameObject* target, D& data, F&& fn) {
    if (!target) return false;
    const std::vector<Ref<Component>> handlers = detail::HandlersOn<H>(*target);
    for (const Ref<Component>& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !detail::ShouldSend(*c)) continue;
        std::invoke(fn, *dynamic_cast<H*>(c), data);
    }
    return !handlers.empty();
}

// The same, through the handler's own method for this kind of event.
template <class H, class D>
bool Execute(GameObject* target, D& data) {
    return Execute<H>(target, data, [](H& h, D& d) { detail::Send(h, d); });
}

// The object itself or its nearest ancestor that handles H; none when there is no such object.
template <class H>
GameObject* GetEventHandler(GameObject* root) {
    for (Transform* t = root ? &root->transform() : nullptr; t; t = t->Parent())
        if (CanHandle<H>(&t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Delivers to the first object from root upwards that handles H; returns that object, or none.
template <class H, class D>
GameObject* ExecuteHierarchy(GameObject* root, D& data) {
    GameObject* handler = GetEventHandler<H>(root);
    if (handler) Execute<H>(handler, data);
    return handler;
}

}  // namespace engine::ExecuteEvents
