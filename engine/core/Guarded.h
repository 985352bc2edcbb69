#pragma once

#include <string_view>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Logs the exception now being handled (call it inside a catch block) as an error that names what
// threw: "Exception in Tarn::InputBridge on 'Rig': what". `where` replaces the context's description
// when the caller knows better ("routine").
void LogCaughtException(const Object* context, std::string_view where = {});

namespace detail {
// The context of a guarded call, read only once the call has thrown: by then it may be gone.
inline const Object* GuardContext(const Object* context) {
    return context;
}
template <class T>
const Object* GuardContext(const Ref<T>& context) {
    return context.Get();
}
template <class F>
requires std::is_invocable_v<const F&>
const Object* GuardContext(const F& context) {
    return context();
}
}  // namespace detail

// Runs a call into game code. Whatever it throws, std::exception or not, is logged against the context
// and goes no further: one failing component never stops the frame. False when the call threw.
// The context is an object that outlives the call, a Ref, or a function that tells which object it
// was (none once it has been destroyed).
template <class Context, class F>
bool Guarded(const Context& context, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (...) {
        LogCaughtException(detail::GuardContext(context));
        return false;
    }
}

}  // namespace engine
