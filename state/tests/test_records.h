/*
 * The records hand a visitor each listed member's name and a reference to it through one fields
 * template, so a single listing can serve visitors that read and visitors that fill in. The two
 * boards do the same on top of Mapper and are gathered in TestBoards. CartLike owns a board
 * through a base pointer, where type_name() tells which one it holds.
 */
#pragma once
// Small records and boards shaped like the console's, for the state tests.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/fields.h"
#include "common/presence.h"
#include "mapper/board_table.h"
#include "mapper/mapper.h"

enum class Mode : uint8_t { Off = 0, Fast = 1, Slow = 2 };
// The Mode parameter is there for overload lookup and its value goes unused. The names stand in
// enumerator order, so Fast at index 1 matches Mode::Fast = 1.
constexpr VariantNames<Mode, 3> variant_names(Mode) {
  return {"Off", "Fast", "Slow"};
}

struct SpPc {
  uint8_t sp = 0;
  uint16_t pc = 0;
  template <class V>
  void fields(V& v) {
    v("sp", sp);
    v("pc", pc);
  }
  friend bool operator==(const SpPc&, const SpPc&) = default;
};

struct Inner {
  uint8_t latch = 0;
  Mode mode = Mode::Off;
  std::array<uint8_t, 4> regs{};
  template <class V>
  void fields(V& v) {
    v("latch", latch);
    v("mode", mode);
    v("regs", regs);
  }
  friend bool operator==(const Inner&, const Inner&) = default;
};

// Equality compares all members, whether or not fields visits them, so a member left out of fields
// can still make two records differ. A NaN in level or rate makes a record unequal to itself.
struct Outer {
  uint16_t pc = 0;
  int32_t delta = 0;
  uint64_t cycles = 0;
  bool flag = false;
  float level = 0;
  double rate = 0;
  std::string title;
  std::optional<uint32_t> last;
  std::optional<Inner> maybe;
  Presence irq;
  std::pair<uint8_t, int16_t> pair{};
  std::vector<Inner> list;
  std::vector<uint8_t> ram;
  Inner inner;
  template <class V>
  void fields(V& v) {
    v("pc", pc);
    v("delta", delta);
    v("cycles", cycles);
    v("flag", flag);
    v("level", level);
    v("rate", rate);
    v("title", title);
    v("last", last);
    v("maybe", maybe);
    v("irq", irq);
    v("pair", pair);
    v("list", list);
    v("ram", ram);
    v("inner", inner);
  }
  friend bool operator==(const Outer&, const Outer&) = default;
};

// Accepts a visitor but makes no call on it, which gives the empty-record case.
struct NoFields {
  template <class V>
  void fields(V&) {}
};

// A board with fields of several shapes, nested record included.
struct TestCounterBoard final : Mapper {
  // The static constant gives the name without an instance; the virtual below gives it through a
  // Mapper pointer.
  static constexpr std::string_view kTypeName = "TestCounter";
  std::string_view type_name() const override { return kTypeName; }
  uint8_t bank = 0;
  Inner inner;
  Presence irq;
  template <class V>
  void fields(V& v) {
    v("bank", bank);
    v("inner", inner);
    v("irq", irq);
  }
};

struct TestPlainBoard final : Mapper {
  static constexpr std::string_view kTypeName = "TestPlain";
  std::string_view type_name() const override { return kTypeName; }
  template <class V>
  void fields(V&) {}
};

using TestBoards = TypeList<TestPlainBoard, TestCounterBoard>;

struct CartLike {
  // Null until a board is assigned, and the unique ownership makes CartLike movable but not
  // copyable.
  std::unique_ptr<Mapper> mapper;
  // Both fields share one enum, so the same variant name can occur twice within one record.
  Mode a = Mode::Off;
  Mode b = Mode::Off;
  template <class V>
  void fields(V& v) {
    v("mapper", mapper);
    v("a", a);
    v("b", b);
  }
};
