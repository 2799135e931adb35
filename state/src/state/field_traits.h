#pragma once
#include <array>
#include <concepts>
#include <cstddef>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/fields.h"

// Shape tests for the field types the state walkers understand.

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsArray : std::false_type {};
template <class T, std::size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};

// A container of the project's own that saves as a plain sequence of its elements in index order
// (a queue, oldest first): it exposes value_type, size(), operator[], clear() and push_back().
template <class T>
concept SavedSequence = !IsVector<T>::value && !std::is_same_v<T, std::string> &&
                        requires(T & s, const T& c, std::size_t i, typename T::value_type e) {
  { c.size() } -> std::convertible_to<std::size_t>;
  c[i];
  s.clear();
  s.push_back(e);
};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsUniquePtr : std::false_type {};
template <class T, class D>
struct IsUniquePtr<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
struct IsOmittedIf : std::false_type {};
template <class T>
struct IsOmittedIf<OmittedIf<T>> : std::true_type {};

template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};

// Stands in for a walker when asking whether a type lists its fields.
struct FieldProbe {
  template <class F>
  void operator()(std::string_view, F&) {}
};

template <class T>
concept SavedRecord = requires(T& record, FieldProbe& probe) {
  record.fields(probe);
};

template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T e) {
  variant_names(e);
};

// An enum variant that may wrap one value (a pending command with the page it loads).
template <class T>
concept ValuedVariant = NamedEnum<decltype(T::kind)> && requires(T v) {
  { T::carries_value(v.kind) } -> std::same_as<bool>;
  v.value;
};

// The fixed-width integers, including the 128-bit ones (which std::is_integral does not cover
// in strict standard mode). bool and characters are handled on their own.
template <class T>
inline constexpr bool kIsInt128 =
    std::is_same_v<T, __int128> || std::is_same_v<T, unsigned __int128>;

template <class T>
inline constexpr bool kIsPlainInteger = kIsInt128<T> ||
                                        (std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                         !std::is_same_v<T, char32_t>);

template <class T>
inline constexpr bool kIsSignedInteger = std::is_same_v<T, __int128> ||
                                         (std::is_integral_v<T> && std::is_signed_v<T>);

// Largest and smallest value of an integer type, widened.
template <class T>
constexpr unsigned __int128 integer_max() {
  constexpr int bits = 8 * sizeof(T) - (kIsSignedInteger<T> ? 1 : 0);
  if constexpr (bits == 128) {
    return ~static_cast<unsigned __int128>(0);
  } else {
    return (static_cast<unsigned __int128>(1) << bits) - 1;
  }
}
template <class T>
constexpr __int128 integer_min() {
  if constexpr (!kIsSignedInteger<T>) {
    return 0;
  } else {
    return -static_cast<__int128>(integer_max<T>()) - 1;
  }
}

// The type name used in "expected {}, got {}" texts.
template <class T>
constexpr std::string_view integer_type_name() {
  constexpr std::string_view unsigned_names[] = {"u8", "u16", "u32", "u64", "u128"};
  constexpr std::string_view signed_names[] = {"i8", "i16", "i32", "i64", "i128"};
  constexpr int index = sizeof(T) == 1   ? 0
                        : sizeof(T) == 2 ? 1
                        : sizeof(T) == 4 ? 2
                        : sizeof(T) == 8 ? 3
                                         : 4;
  return kIsSignedInteger<T> ? signed_names[index] : unsigned_names[index];
}
