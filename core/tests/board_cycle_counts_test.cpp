// The boards that count CPU cycles take them in a count when nothing can observe them in
// between. A count of n must leave every saved field and the IRQ line exactly where n single
// cycles leave them: from random register setups and from loaded values the state checks let
// through, over random counts (0, 1, a few, and runs past several IRQ points), with register
// writes (reloads, acknowledges, stops) between the counts. And the cycles a board says its IRQ
// line keeps its level (what an idle loop may skip at once) must hold on the stepped board.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "mapper/bandai_fcg.h"
#include "mapper/irem_h3001.h"
#include "mapper/jaleco_ss88006.h"
#include "mapper/namco129_163.h"
#include "mapper/nes_event.h"
#include "mapper/sunsoft3.h"
#include "mapper/sunsoft_fme_7.h"
#include "mapper/vrc2_4.h"
#include "mapper/vrc3.h"
#include "mapper/vrc6.h"
#include "mapper/vrc7.h"
#include "test_cart.h"

namespace {

using Rng = std::mt19937_64;

using Lines = std::vector<std::string>;

// Every saved field of a record as a "path=value" line, walked through its fields() list, so a
// mismatch names the field.
class FieldText {
 public:
  Lines lines;

  template <class R>
  void record(const std::string& path, R& value) {
    auto visit = [&]<class F>(std::string_view name, F& field) {
      walk(path + "." + std::string(name), field);
    };
    value.fields(visit);
  }

 private:
  template <class T>
  void walk(const std::string& path, T& value) {
    if constexpr (std::is_same_v<T, Presence>) {
      line(path, value.is_present() ? "present" : "absent");
    } else if constexpr (std::is_enum_v<T>) {
      line(path, std::to_string(uint64_t(value)));
    } else if constexpr (std::is_integral_v<T>) {
      line(path, std::to_string(int64_t(value)));
    } else if constexpr (IsAddedField<T>::value) {
      walk(path, value.value);
    } else if constexpr (requires { value.fields(*this); }) {
      record(path, value);
    } else if constexpr (requires { value.kind, value.value; }) {
      walk(path + ".kind", value.kind);
      walk(path + ".value", value.value);
    } else if constexpr (requires { value.begin(), value.end(); }) {
      size_t i = 0;
      for (auto& element : value) walk(path + "[" + std::to_string(i++) + "]", element);
    } else {
      static_assert(!sizeof(T), "a field type this walker does not know");
    }
  }
  void line(const std::string& path, const std::string& value) {
    lines.push_back(path + "=" + value);
  }
};

template <class B>
Lines saved_fields(Mapper& board) {
  FieldText walker;
  walker.record(std::string(B::kTypeName), static_cast<B&>(board));
  return walker.lines;
}

// The lines where the counted board differs from the stepped one, and the fields that are not
// array elements as they were before the count.
std::string mismatch(const Lines& before, const Lines& stepped, const Lines& counted) {
  std::string text = "differing, stepped / counted:\n";
  for (size_t i = 0; i < stepped.size() && i < counted.size(); ++i) {
    if (stepped[i] != counted[i]) text += "  " + stepped[i] + " / " + counted[i] + "\n";
  }
  text += "before the count:\n";
  for (const std::string& line : before) {
    if (line.find('[') == std::string::npos) text += "  " + line + "\n";
  }
  return text;
}

uint64_t pick(Rng& rng, uint64_t lo, uint64_t hi) {
  return std::uniform_int_distribution<uint64_t>(lo, hi)(rng);
}

// A 16-bit value, often next to one of the counters' turning points.
uint16_t near_edge(Rng& rng) {
  static constexpr uint16_t kEdges[] = {0x0000, 0x00FF, 0x0100, 0x7FFF, 0xFF00, 0xFFFF};
  if (pick(rng, 0, 2) == 0) return uint16_t(pick(rng, 0, 0xFFFF));
  return uint16_t(kEdges[pick(rng, 0, std::size(kEdges) - 1)] + pick(rng, 0, 4) - 2);
}

// A register write between counts: `addr` with a value drawn from lo to hi.
struct Poke {
  uint16_t addr;
  uint8_t lo, hi;
};

struct CounterBoard {
  const char* name;
  TestImage image;
  std::vector<Poke> pokes;
  uint64_t long_count;  // counts up to this cross several IRQ points of the longest round
  // Sets the counter's fields at random, as a loaded state might hold them.
  std::function<void(Mapper&, Rng&)> scramble;
  std::function<Presence&(Mapper&)> request;  // the IRQ request flag
  std::function<void(Mapper&, const Mapper&)> copy;
  std::function<Lines(Mapper&)> fields;
};

template <class B>
CounterBoard counter_board(const char* name, TestImage image, std::vector<Poke> pokes,
                           uint64_t long_count, std::function<void(B&, Rng&)> scramble,
                           Presence& (*request)(B&)) {
  return {
      name,
      image,
      std::move(pokes),
      long_count,
      [scramble](Mapper& board, Rng& rng) { scramble(static_cast<B&>(board), rng); },
      [request](Mapper& board) -> Presence& { return request(static_cast<B&>(board)); },
      [](Mapper& to, const Mapper& from) { static_cast<B&>(to) = static_cast<const B&>(from); },
      saved_fields<B>,
  };
}

// The cycles, up to `limit`, until a copy of the board raises its IRQ for the `nth` time, its
// request cleared before each; 0 when it does not within them.
uint64_t cycles_to_irq_point(const CounterBoard& row, const Cart& from, Cart& probe, int nth,
                             uint64_t limit) {
  row.copy(*probe.mapper, *from.mapper);
  for (uint64_t cycles = 1; cycles <= limit; ++cycles) {
    if (probe.mapper->poll_irq()) row.request(*probe.mapper).clear();
    probe.mapper->notify_cpu_cycle();
    if (probe.mapper->poll_irq() && --nth == 0) return cycles;
  }
  return 0;
}

// A count that ends next to one of the next IRQ points (where the count forms change course),
// or one at random: 0, 1, a few, and runs past several IRQ points.
uint64_t random_count(const CounterBoard& row, const Cart& stepped, Cart& probe, Rng& rng) {
  if (pick(rng, 0, 2) == 0) {
    const uint64_t point =
        cycles_to_irq_point(row, stepped, probe, int(pick(rng, 1, 3)), row.long_count);
    if (point != 0) return point + pick(rng, 0, 2) - 1;
  }
  const uint64_t long_count = row.long_count;
  switch (pick(rng, 0, 7)) {
    case 0: return 0;
    case 1: return 1;
    case 2:
    case 3: return pick(rng, 2, 8);    // one instruction
    case 4: return pick(rng, 9, 520);  // up to a sprite DMA
    case 5: return pick(rng, 521, 4000);
    default: return pick(rng, 4001, long_count);
  }
}

// Two copies of the board, one stepped a cycle at a time and one given each count at once,
// compared after every count: 16 counts from each of 120 setups.
void expect_counts_match_steps(const CounterBoard& row) {
  constexpr int setups = 120, counts_per_setup = 16;
  SCOPED_TRACE(row.name);
  Rng rng(0x5EED);
  Cart stepped = load_cart(row.image);
  Cart counted = load_cart(row.image);
  Cart probe = load_cart(row.image);
  ASSERT_TRUE(stepped.mapper && counted.mapper && probe.mapper);
  auto poke_both = [&] {
    const Poke& p = row.pokes[pick(rng, 0, row.pokes.size() - 1)];
    const uint8_t value = uint8_t(pick(rng, p.lo, p.hi));
    cpu_write(stepped, p.addr, value);
    cpu_write(counted, p.addr, value);
  };
  for (int setup = 0; setup < setups; ++setup) {
    for (int i = 0; i < 4; ++i) poke_both();
    // Half the setups start from raw field values; only those a loaded state could hold.
    if (setup % 2 == 1) {
      row.scramble(*stepped.mapper, rng);
      StateCheck check;
      stepped.mapper->validate(check);
      if (!check.ok()) {
        row.copy(*stepped.mapper, *counted.mapper);
        continue;
      }
      row.copy(*counted.mapper, *stepped.mapper);
    }
    for (int round = 0; round < counts_per_setup; ++round) {
      if (pick(rng, 0, 3) == 0) poke_both();
      const Lines before = row.fields(*stepped.mapper);
      const uint64_t count = random_count(row, stepped, probe, rng);
      const uint64_t steady = stepped.mapper->cycles_until_irq();
      const bool level = stepped.mapper->poll_irq();
      for (uint64_t i = 0; i < count; ++i) {
        stepped.mapper->notify_cpu_cycle();
        if (i < steady) {
          ASSERT_EQ(stepped.mapper->poll_irq(), level)
              << "setup " << setup << ": the line changed on cycle " << i + 1 << " of the "
              << steady << " it was to keep\n"
              << mismatch(before, row.fields(*stepped.mapper), before);
        }
      }
      counted.mapper->notify_cpu_cycles(count);
      const Lines after_steps = row.fields(*stepped.mapper);
      const Lines after_count = row.fields(*counted.mapper);
      ASSERT_TRUE(after_count == after_steps)
          << "setup " << setup << ", a count of " << count << "\n"
          << mismatch(before, after_steps, after_count);
      ASSERT_EQ(counted.mapper->poll_irq(), stepped.mapper->poll_irq());
    }
  }
}

void scramble_konami(KonamiIrq& irq, Rng& rng) {
  irq.prescaler = int64_t(pick(rng, 0, 3) == 0 ? pick(rng, 0, 4) : pick(rng, 0, 345));
  irq.count = pick(rng, 0, 3) == 0 ? near_edge(rng) : uint16_t(pick(rng, 0, 0xFF));
  irq.latch = pick(rng, 0, 3) == 0 ? near_edge(rng) : uint16_t(pick(rng, 0xF0, 0xFF));
  irq.enabled = pick(rng, 0, 4) != 0;
  irq.enabled_after_ack = pick(rng, 0, 1);
  irq.mode = pick(rng, 0, 1) ? KonamiIrq::IrqMode::Mode1 : KonamiIrq::IrqMode::Mode0;
  irq.requested.present = uint8_t(pick(rng, 0, 1));
}

// The latch writes take any value; the control writes are weighted towards a running counter.
TEST(BoardCycleCounts, konami_counter_in_scanline_and_cycle_mode) {
  const CounterBoard rows[] = {
      counter_board<VRC2_4>(
          "VRC4 (mapper 21)", TestImage{.mapper = 21},
          {{0xF000, 0, 0xFF}, {0xF002, 0, 0xFF}, {0xF004, 0, 7}, {0xF004, 2, 3}, {0xF006, 0, 0xFF}},
          70000, [](VRC2_4& b, Rng& rng) { scramble_konami(b.irq, rng); },
          [](VRC2_4& b) -> Presence& { return b.irq.requested; }),
      counter_board<VRC6>(
          "VRC6 (mapper 24), with its sound running", TestImage{.mapper = 24},
          {{0xF000, 0, 0xFF},
           {0xF001, 0, 7},
           {0xF001, 6, 7},
           {0xF002, 0, 0xFF},
           {0x9000, 0, 0xFF},
           {0x9002, 0x80, 0xFF},
           {0xB002, 0x80, 0xFF},
           {0x9003, 0, 7}},
          70000, [](VRC6& b, Rng& rng) { scramble_konami(b.irq, rng); },
          [](VRC6& b) -> Presence& { return b.irq.requested; }),
      counter_board<VRC7>(
          "VRC7 (mapper 85), with its FM sound running", TestImage{.mapper = 85},
          {{0xE010, 0, 0xFF},
           {0xF000, 0, 7},
           {0xF000, 2, 3},
           {0xF010, 0, 0xFF},
           {0x9010, 0, 0x3F},
           {0x9030, 0, 0xFF},
           {0xE000, 0, 0x43}},
          70000, [](VRC7& b, Rng& rng) { scramble_konami(b.irq, rng); },
          [](VRC7& b) -> Presence& { return b.irq.requested; }),
  };
  for (const CounterBoard& row : rows) expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, vrc3_counter_in_16_and_8_bits) {
  const CounterBoard row = counter_board<VRC3>(
      "VRC3 (mapper 73)", TestImage{.mapper = 73},
      {{0x8000, 0, 0xF},
       {0x9000, 0, 0xF},
       {0xA000, 0xC, 0xF},
       {0xB000, 0xE, 0xF},
       {0xC000, 0, 7},
       {0xC000, 2, 7},
       {0xD000, 0, 0xFF}},
      200000, [](VRC3& b, Rng& rng) { scramble_konami(b.irq, rng); },
      [](VRC3& b) -> Presence& { return b.irq.requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, namco_15_bit_up_counter) {
  const CounterBoard row = counter_board<Namco129_163>(
      "Namco 129/163 (mapper 19), with its sound running", TestImage{.mapper = 19},
      {{0x5000, 0, 0xFF},
       {0x5800, 0, 0xFF},
       {0x5800, 0xF0, 0xFF},
       {0xE000, 0, 0x7F},
       {0xF800, 0x40, 0xFF},
       {0x4800, 0, 0xFF}},
      40000,
      [](Namco129_163& b, Rng& rng) {
        b.irq_value = near_edge(rng);
        b.irq_enabled = pick(rng, 0, 3) != 0;
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](Namco129_163& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, fme7_16_bit_down_counter) {
  const CounterBoard row = counter_board<SunsoftFME7>(
      "Sunsoft FME-7 (mapper 69), with its 5B sound running", TestImage{.mapper = 69},
      {{0x8000, 13, 15},
       {0xA000, 0, 0xFF},
       {0xA000, 0x81, 0x81},
       {0xC000, 0, 0x1F},
       {0xE000, 0, 0xFF}},
      200000,
      [](SunsoftFME7& b, Rng& rng) {
        b.irq_count = near_edge(rng);
        b.irq_enabled = pick(rng, 0, 3) != 0;
        b.irq_counter_enabled = pick(rng, 0, 3) != 0;
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](SunsoftFME7& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, bandai_16_bit_down_counter) {
  const CounterBoard row = counter_board<BandaiFCG>(
      "Bandai FCG (mapper 16)", TestImage{.mapper = 16},
      {{0x600A, 0, 1},
       {0x600B, 0, 0xFF},
       {0x600C, 0, 0xFF},
       {0x800A, 0, 1},
       {0x800B, 0, 0xFF},
       {0x800C, 0, 0xFF}},
      200000,
      [](BandaiFCG& b, Rng& rng) {
        b.irq_count = near_edge(rng);
        b.irq_latch = near_edge(rng);
        b.irq_enabled = pick(rng, 0, 3) != 0;
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](BandaiFCG& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, sunsoft3_16_bit_down_counter_that_stops_at_the_wrap) {
  const CounterBoard row = counter_board<Sunsoft3>(
      "Sunsoft-3 (mapper 67)", TestImage{.mapper = 67},
      {{0xC800, 0, 0xFF}, {0xD800, 0, 0xFF}, {0xD800, 0x10, 0x10}, {0x8000, 0, 0}}, 200000,
      [](Sunsoft3& b, Rng& rng) {
        b.irq_count = near_edge(rng);
        b.irq_enabled = pick(rng, 0, 3) != 0;
        b.irq_low_byte_next = pick(rng, 0, 1);
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](Sunsoft3& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, irem_h3001_down_counter_that_stops_at_0) {
  const CounterBoard row = counter_board<IremH3001>(
      "Irem H3001 (mapper 65)", TestImage{.mapper = 65},
      {{0x9003, 0, 0xFF}, {0x9004, 0, 0}, {0x9005, 0, 0xFF}, {0x9006, 0, 0xFF}}, 200000,
      [](IremH3001& b, Rng& rng) {
        b.irq_count = near_edge(rng);
        b.irq_reload = near_edge(rng);
        b.irq_enabled = pick(rng, 0, 3) != 0;
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](IremH3001& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

TEST(BoardCycleCounts, jaleco_counter_of_16_12_8_or_4_bits) {
  const CounterBoard row = counter_board<JalecoSS88006>(
      "Jaleco SS 88006 (mapper 18)", TestImage{.mapper = 18},
      {{0xE000, 0, 0xF},
       {0xE001, 0, 0xF},
       {0xE002, 0, 0xF},
       {0xE003, 0, 0xF},
       {0xF000, 0, 0},
       {0xF001, 0, 0xF},
       {0xF001, 1, 1}},
      200000,
      [](JalecoSS88006& b, Rng& rng) {
        b.irq_count = near_edge(rng);
        b.irq_reload = near_edge(rng);
        b.irq_control = uint8_t(pick(rng, 0, 0xF));
        b.irq_requested.present = uint8_t(pick(rng, 0, 1));
      },
      [](JalecoSS88006& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

// The timer's target is half a billion cycles away; the scrambled states start next to it.
TEST(BoardCycleCounts, nes_event_timer_with_the_mmc1_write_lock) {
  const CounterBoard row = counter_board<NesEvent>(
      "NES-EVENT (mapper 105)", TestImage{.mapper = 105, .prg_banks = 16, .chr_banks = 0},
      {{0xA000, 0, 1}, {0xA000, 0x80, 0x80}, {0xE000, 0, 1}}, 200000,
      [](NesEvent& b, Rng& rng) {
        b.dip_switches = uint8_t(pick(rng, 0, 15));
        b.timer = uint32_t(b.timer_target() - pick(rng, 0, 100000));
        b.mmc1.chr_select0 = pick(rng, 0, 3) == 0 ? 0x10 : 0;
        b.mmc1.write_lock_delay = uint8_t(pick(rng, 0, 2));
        b.irq_requested.present = uint8_t(pick(rng, 0, 4) == 0);
      },
      [](NesEvent& b) -> Presence& { return b.irq_requested; });
  expect_counts_match_steps(row);
}

}  // namespace
