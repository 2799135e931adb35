/*
 * Implements the checks so that the first failure wins: a non-empty problem_ is both the message
 * and the signal that makes later checks return early. Messages take the field's location from
 * path_, which Scope objects extend and shorten as nested records are validated.
 */
#include "common/state_check.h"

#include <cmath>
#include <sstream>

// With path_ holding "cpu" and "bus", field "x" becomes `cpu.bus.x`. The path holds views, so
// record names must outlive their Scope.
std::string StateCheck::name(std::string_view field) const {
  std::string out = "`";
  for (std::string_view record : path_) {
    out += record;
    out += '.';
  }
  out += field;
  out += '`';
  return out;
}

void StateCheck::fail(std::string_view field, std::string_view why) {
  if (!ok()) return;
  problem_ = "invalid field " + name(field) + ": " + std::string(why);
}

// Both bounds are inclusive.
void StateCheck::range(std::string_view field, uint64_t value, uint64_t lo, uint64_t hi) {
  if (!ok() || (value >= lo && value <= hi)) return;
  problem_ = "invalid value " + std::to_string(value) + " for field " + name(field) +
             ", expected " + std::to_string(lo) + " to " + std::to_string(hi);
}

// The list for the message is built while searching and dropped on a match. Value 3 against {1, 2,
// 4} reports "expected 1 or 2 or 4".
void StateCheck::one_of(std::string_view field, uint64_t value,
                        std::initializer_list<uint64_t> allowed) {
  if (!ok()) return;
  std::string list;
  for (uint64_t a : allowed) {
    if (a == value) return;
    list += (list.empty() ? "" : " or ") + std::to_string(a);
  }
  problem_ =
      "invalid value " + std::to_string(value) + " for field " + name(field) + ", expected " + list;
}

void StateCheck::max_length(std::string_view field, uint64_t length, uint64_t max) {
  if (!ok() || length <= max) return;
  problem_ = "invalid length " + std::to_string(length) + " for field " + name(field) +
             ", expected at most " + std::to_string(max);
}

void StateCheck::finite_range(std::string_view field, double value, double lo, double hi) {
  // NaN fails here, and so do infinities, even if a bound is itself infinite.
  if (!ok() || (std::isfinite(value) && value >= lo && value <= hi)) return;
  std::ostringstream text;
  text << "invalid value " << value << " for field " << name(field) << ", expected " << lo << " to "
       << hi;
  problem_ = text.str();
}
