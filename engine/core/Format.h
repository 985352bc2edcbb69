#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {

// An integer argument keeps its width so that hex prints negatives in the type's own two's complement.
struct IntegerArg {
    std::uint64_t magnitude = 0;
    bool negative = false;
    int bits = 64;
};

// Vectors, rotations and colours: the item's format applies to each component, and a bare item
// uses the type's own default ("F2" for vectors, "F3" for colours).
struct ComponentsArg {
    std::string_view prefix;  // before the opening parenthesis, as "RGBA"
    std::string_view defaultFormat;
    std::array<float, 4> values{};
    int count = 0;
};

// One argument of Format, reduced to the few kinds the formatter knows. Text from a ToString overload
// is owned; everything else is viewed.
using FormatArg = std::variant<IntegerArg, float, double, bool, std::string_view, std::string, ComponentsArg>;

// Composite formatting over an already converted argument list; Format forwards here.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

// The engine's texts for its glm-based types, which ADL can't find overloads for; an empty format
// means the type's default. Format("{0:F3}", v) is the same as ToString(v, "F3").
std::string ToString(const Vector2& v, std::string_view format = {});
std::string ToString(const Vector3& v, std::string_view format = {});
std::string ToString(const Vector4& v, std::string_view format = {});
std::string ToString(const Quaternion& q, std::string_view format = {});
std::string ToString(const Color& c, std::string_view format = {});

namespace detail {

inline constexpr std::string_view kVectorFormat = "F2";
inline constexpr std::string_view kColorFormat = "F3";

template <class T>
constexpr bool kIsComponentsType =
    std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> ||
    std::is_same_v<T, Quaternion> || std::is_same_v<T, Color>;

template <class T>
ComponentsArg MakeComponentsArg(const T& v) {
    if constexpr (std::is_same_v<T, Color>) {
        return {"RGBA", kColorFormat, {v.r, v.g, v.b, v.a}, 4};
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        return {"", kVectorFormat, {v.x, v.y, v.z, v.w}, 4};  // x, y, z, w whatever glm's storage order
    } else {
        ComponentsArg arg{"", kVectorFormat, {}, static_cast<int>(T::length())};
        for (int i = 0; i < arg.count; ++i) arg.values[static_cast<size_t>(i)] = v[i];
        return arg;
    }
}

template <class T>
IntegerArg MakeIntegerArg(T value) {
    constexpr int bits = static_cast<int>(sizeof(T) * 8);
    if constexpr (std::is_signed_v<T>) {
        const auto raw = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        return value < 0 ? IntegerArg{0 - raw, true, bits} : IntegerArg{raw, false, bits};
    } else {
        return IntegerArg{static_cast<std::uint64_t>(value), false, bits};
    }
}

template <class T>
FormatArg MakeFormatArg(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value;
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_integral_v<T>) {
        return MakeIntegerArg(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return value;
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_array_v<T>) {
        return std::string_view(value);
    } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
        // A null text prints as nothing rather than crashing the caller.
        return value ? std::string_view(value) : std::string_view();
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string_view(value);
    } else if constexpr (kIsComponentsType<T>) {
        return MakeComponentsArg(value);
    } else {
        return std::string(ToString(value));
    }
}

}  // namespace detail

// Composite formatting: "{index[,alignment][:format]}", "{{" and "}}" for braces, '.' as the decimal
// point and ',' as the group separator whatever the locale. Bad items are copied through as written
// (see Format.cpp).
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    const std::array<FormatArg, sizeof...(Args)> list{detail::MakeFormatArg(args)...};
    return FormatArgs(pattern, list);
}

}  // namespace engine
