#pragma once
#include <stdexcept>
#include <string>

// Any failure while encoding or decoding a state. It never leaves the library: the document
// functions turn it into the error text of their Result.
class StateError : public std::runtime_error {
 public:
  explicit StateError(const std::string& text) : std::runtime_error(text) {}
};
