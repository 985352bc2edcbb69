/*
 * Turns the exception being handled into one logged error, placed by the caller's text or else by
 * a description of the context object.
 */
#include "engine/core/Guarded.h"

#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {
std::string Describe(const Object* context) {
    if (!context) return {};
    if (const auto* c = dynamic_cast<const Component*>(context))
        return c->TypeName() + " on '" + c->gameObject().name + "'";
    return "'" + context->name + "'";
}

// Rethrows because only a catch clause can recover the type; a thrown int, for example, ends in
// the last branch.
std::string WhatOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of unknown type";
    }
}
}  // namespace

void LogCaughtException(const Object* context, std::string_view where) {
    const std::string place = where.empty() ? Describe(context) : std::string(where);
    const std::string what = WhatOf(std::current_exception());
    // The short form is used when there is neither a context nor a given place.
    Debug::LogError(place.empty() ? "Exception: " + what : "Exception in " + place + ": " + what, context);
}

}  // namespace engine
