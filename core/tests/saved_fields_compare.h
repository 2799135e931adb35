#pragma once
// Field-by-field comparison of two saved records (a PPU's, a board's), for tests that hold two
// engines or two orders of work to the same state.
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/fields.h"

// The names of the saved fields in which two records differ.
template <class R>
std::vector<std::string> differing_fields(R& a, R& b) {
  std::vector<void*> other;
  auto collect = [&]<class F>(std::string_view, F& field) {
    if constexpr (IsAddedField<F>::value) {
      other.push_back(&field.value);
    } else {
      other.push_back(&field);
    }
  };
  b.fields(collect);
  std::vector<std::string> differ;
  size_t i = 0;
  auto compare = [&]<class F>(std::string_view name, F& field) {
    if constexpr (IsAddedField<F>::value) {
      using T = std::remove_reference_t<decltype(field.value)>;
      if (!(field.value == *static_cast<T*>(other[i]))) differ.emplace_back(name);
    } else {
      if (!(field == *static_cast<F*>(other[i]))) differ.emplace_back(name);
    }
    ++i;
  };
  a.fields(compare);
  return differ;
}
