#pragma once
// Collects the names and addresses a record's fields() list visits, for tests that pin the saved
// names (part of the state format) and check that they come in declaration order.
#include <cstdint>
#include <string>
#include <vector>

struct FieldNames {
  std::vector<std::string> names;
  std::vector<uintptr_t> addresses;
  template <class T>
  void operator()(const char* name, T& field) {
    names.emplace_back(name);
    addresses.push_back(reinterpret_cast<uintptr_t>(&field));
  }
};
