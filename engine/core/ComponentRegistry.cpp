/*
 * Keeps one ComponentTypeInfo per C++ type for the whole run and finds it again by type or by
 * name. Slot makes an empty record on first request, the header's templates fill it, and Name
 * enters it in the name index. A type that went through InfoFor but not Register therefore has a
 * record that Find, WithPlainName and All do not see.
 */
#include "engine/core/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

namespace engine {

namespace {
// byType owns the records through unique_ptr, so their addresses survive a rehash and the raw
// pointers in the other two maps stay valid.
struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeInfo>> byType;
    std::map<std::string, ComponentTypeInfo*> byName;
    std::map<const ComponentTypeInfo*, std::type_index> typeOf;
};
Registry& Get() {
    // Built on first use, because registrations run in static initialisers of several source
    // files, whose relative order is not fixed.
    static Registry registry;
    return registry;
}

// The part after the last namespace separator outside template arguments.
std::string PlainName(const std::string& qualified) {
    // The search runs backwards from the first '<', so "engine::Pool<a::B>" gives "Pool<a::B>" and
    // not "B>". Without a '<', end is npos and the whole name is searched.
    const size_t end = qualified.find('<');
    const size_t colon = qualified.rfind("::", end);
    return colon == std::string::npos ? qualified : qualified.substr(colon + 2);
}

void EraseAll(std::string& text, const std::string& part) {
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}
}  // namespace

std::string ComponentRegistry::QualifiedName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    EraseAll(name, "(anonymous namespace)::");
    return name;
}

ComponentTypeInfo& ComponentRegistry::Slot(std::type_index type) {
    auto& slot = Get().byType[type];
    if (!slot) slot = std::make_unique<ComponentTypeInfo>();
    return *slot;
}

void ComponentRegistry::Name(std::type_index type, const std::string& name) {
    Registry& r = Get();
    ComponentTypeInfo& info = Slot(type);
    auto [it, added] = r.byName.emplace(name, &info);
    // Registering the same type twice finds its own record under the name and passes.
    if (!added && it->second != &info) {
        // Runs before main: a log sink may not exist yet, and going on would let one type hide the other.
        std::fprintf(stderr,
                     "fatal: two component types register as \"%s\" (%s and %s); one name, one type.\n",
                     name.c_str(), r.typeOf.at(it->second).name(), type.name());
        std::abort();
    }
    info.name = name;
    r.typeOf.emplace(&info, type);
}

const ComponentTypeInfo* ComponentRegistry::Find(const std::string& name) {
    const auto& byName = Get().byName;
    if (auto it = byName.find(name); it != byName.end()) return it->second;
    // A qualified name that misses is final. Only a plain name falls back to matching last parts,
    // and two matches count as none, so the caller never gets an arbitrary one.
    if (name.find("::") != std::string::npos) return nullptr;
    const auto matches = WithPlainName(name);
    return matches.size() == 1 ? matches.front() : nullptr;
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::WithPlainName(const std::string& plainName) {
    std::vector<const ComponentTypeInfo*> out;
    for (const auto& [name, info] : Get().byName)
        if (PlainName(name) == plainName) out.push_back(info);
    return out;
}

std::vector<const ComponentTypeInfo*> ComponentRegistry::All() {
    std::vector<const ComponentTypeInfo*> out;
    for (const auto& [name, info] : Get().byName) out.push_back(info);
    return out;
}

}  // namespace engine
