#include "message_board.h"

#include <utility>

void MessageBoard::post(std::string text, TimePoint now) {
  if (lines_.size() == kMaxLines) lines_.pop_front();
  lines_.push_back({std::move(text), now + kShowFor});
  ++revision_;
}

void MessageBoard::expire(TimePoint now) {
  // Lines are posted in time order with one lifetime, so the oldest always goes first.
  while (!lines_.empty() && lines_.front().until <= now) {
    lines_.pop_front();
    ++revision_;
  }
}

std::optional<TimePoint> MessageBoard::next_expiry() const {
  if (lines_.empty()) return std::nullopt;
  return lines_.front().until;
}

void MessageBoard::set_standing(std::string text) {
  if (text == standing_) return;
  standing_ = std::move(text);
  ++revision_;
}
