#pragma once
#include <optional>
#include <string>
#include <utility>

// A value or the text of the error that prevented it. The core hands error texts to its caller
// instead of stopping (image loading, a jammed CPU, a damaged save state).
template <class T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  static Result failure(std::string text) { return Result(std::move(text), 0); }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& value() const& { return *value_; }
  const std::string& error() const { return error_; }

 private:
  Result(std::string text, int) : error_(std::move(text)) {}
  std::optional<T> value_;
  std::string error_;
};
