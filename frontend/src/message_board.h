#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "clock.h"

// The short messages shown over the picture: each stays a few seconds, the newest at the
// bottom, and the oldest gives way when too many arrive at once.
class MessageBoard {
 public:
  static constexpr std::chrono::seconds kShowFor{3};
  static constexpr std::size_t kMaxLines = 3;

  struct Line {
    std::string text;
    TimePoint until;
  };

  void post(std::string text, TimePoint now);
  // A line that stays until it is replaced (empty: none), shown above the passing messages.
  void set_standing(std::string text);
  const std::string& standing() const { return standing_; }
  // Takes down the messages whose time is over.
  void expire(TimePoint now);

  const std::deque<Line>& lines() const { return lines_; }
  // When the next message is due to go, if any is shown.
  std::optional<TimePoint> next_expiry() const;
  // Changes whenever what is shown changes, so the picture is drawn again only then.
  std::uint64_t revision() const { return revision_; }

 private:
  std::deque<Line> lines_;
  std::string standing_;
  std::uint64_t revision_ = 0;
};
