#pragma once
#include <chrono>

using TimePoint = std::chrono::steady_clock::time_point;

// The monotonic clock the loop paces itself by; tests drive a fake one.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint now() const override { return std::chrono::steady_clock::now(); }
};
