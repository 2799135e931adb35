/*
 * Runs the expansion sound chips a tune asks for as if they were one. power_up() builds the wanted
 * chips into optionals, and each later call works on those that are present: writes and reads go
 * by address, clock() advances them, and sample() and stretch() combine their outputs. The VRC6
 * and MMC5 are whole mapper boards, so they share a scratch memory configuration to act on.
 */
#include "nsf/nsf_sound.h"

#include <algorithm>

#include "apu/expansion_mix.h"

namespace {

// Resetting first removes a board left from an earlier tune even if this one does not want it.
// Each build starts the scratch configuration afresh, so the last board built determines its
// shape.
template <class Board>
void build_board(std::optional<Board>& board, bool wanted, uint16_t mapper, MemConfig& scratch) {
  board.reset();
  if (!wanted) return;
  CartHeader header;
  header.mapper = mapper;
  scratch = MemConfig::from_header(header);
  board.emplace(header, scratch);
}

template <class Chip>
void build_chip(std::optional<Chip>& chip, bool wanted) {
  chip.reset();
  if (wanted) chip.emplace();
}

// Only the top four and lowest two address bits count, so the registers repeat through each 4 KB
// block. $9003 passes, while $A003 and $B003 do not.
bool is_vrc6_sound(uint16_t addr) {
  const uint16_t area = addr & 0xF000;
  const uint16_t reg = addr & 0x0003;
  return (area == 0x9000) || ((area == 0xA000 || area == 0xB000) && reg != 3);
}

// Covers the sound registers, the multiplier at $5205 and $5206, and ExRAM up to $5FF5, which
// stops short of the tune's bank registers at $5FF8-$5FFF.
bool is_mmc5_register(uint16_t addr) {
  return (addr >= 0x5000 && addr <= 0x5015) || addr == 0x5205 || addr == 0x5206 ||
         (addr >= 0x5C00 && addr <= 0x5FF5);
}

bool is_n163_data_port(uint16_t addr) {
  return addr >= 0x4800 && addr < 0x5000;
}

}  // namespace

void NsfSound::power_up(const NsfChips& c) {
  build_board(vrc6, c.vrc6, 24, scratch_);
  build_chip(vrc7, c.vrc7);
  build_board(mmc5, c.mmc5, 5, scratch_);
  build_chip(n163, c.n163);
  build_chip(sunsoft5b, c.sunsoft5b);
  // As a player sets them up: the VRC6's channels running, the MMC5's ExRAM as plain RAM.
  if (vrc6) vrc6->write(scratch_, 0x9003, 0x00);
  if (mmc5) mmc5->cpu_write(scratch_, 0x5104, 0x02);
}

NsfChips NsfSound::chips() const {
  return {.vrc6 = vrc6.has_value(),
          .vrc7 = vrc7.has_value(),
          .mmc5 = mmc5.has_value(),
          .n163 = n163.has_value(),
          .sunsoft5b = sunsoft5b.has_value()};
}

// The tests are independent because one write may reach several chips: with both present, $9010
// goes to the VRC6 and also sets the VRC7's register number.
void NsfSound::write_high(uint16_t addr, uint8_t value) {
  if (vrc6 && is_vrc6_sound(addr)) vrc6->write(scratch_, addr, value);
  if (vrc7 && addr == 0x9010) vrc7->write_address(value);
  if (vrc7 && addr == 0x9030) vrc7->write_data(value);
  if (n163 && addr >= 0xF800) n163->write_address(value);
  if (sunsoft5b && addr >= 0xC000) {
    if (addr < 0xE000) {
      sunsoft5b->write_select(value);
    } else {
      sunsoft5b->write_data(value);
    }
  }
}

bool NsfSound::write_low(uint16_t addr, uint8_t value) {
  if (mmc5 && is_mmc5_register(addr)) {
    mmc5->cpu_write(scratch_, addr, value);
    return true;
  }
  if (n163 && is_n163_data_port(addr)) {
    n163->write_data(value);
    return true;
  }
  return false;
}

// A read of the N163 port can step its address, so it must happen once per CPU access. An empty
// result means that no chip answers.
std::optional<uint8_t> NsfSound::read_low(uint16_t addr) {
  if (mmc5 && is_mmc5_register(addr)) return mmc5->cpu_read(addr);
  if (n163 && is_n163_data_port(addr)) return n163->read_data();
  return std::nullopt;
}

void NsfSound::clock(uint64_t cycles) {
  if (vrc6) vrc6->run_sound(cycles);
  if (vrc7) vrc7->run(cycles);
  if (mmc5) mmc5->run_sound(cycles);
  if (n163) n163->run(cycles);
  if (sunsoft5b) sunsoft5b->run(cycles);
}

float NsfSound::sample() {
  using namespace expansion_mix;
  float sum = 0.0f;
  if (vrc6) sum += vrc6->get_sample();
  if (vrc7) sum += vrc7->output() * kVrc7Step;
  if (mmc5) sum += mmc5->get_sample();
  if (n163) sum += n163->output() * kN163Step;
  if (sunsoft5b) sum += sunsoft5b->output() * kSunsoft5BUnit;
  return sum;
}

// The mix follows one straight line only until the first chip changes, so the shortest stretch
// wins: 30 cycles left on the VRC7's line and 6 before the N163's update give 6. Only the VRC7
// adds a slope.
SoundStretch NsfSound::stretch() {
  uint64_t steps = SoundStretch::kHolds;
  float slope = 0.0f;
  if (vrc6) steps = std::min(steps, vrc6->sound_stretch().steps);
  if (vrc7) {
    steps = std::min(steps, vrc7->cycles_along_line());
    slope = vrc7->slope() * expansion_mix::kVrc7Step;
  }
  if (mmc5) steps = std::min(steps, mmc5->sound_stretch().steps);
  if (n163) steps = std::min(steps, n163->cycles_before_update());
  if (sunsoft5b) steps = std::min(steps, sunsoft5b->cycles_before_change());
  return {sample(), slope, steps};
}

void NsfSound::validate(StateCheck& check) const {
  if (vrc6) check.record("vrc6", *vrc6);
  if (vrc7) check.record("vrc7", *vrc7);
  if (mmc5) check.record("mmc5", *mmc5);
  if (n163) check.record("n163", *n163);
  if (sunsoft5b) check.record("sunsoft5b", *sunsoft5b);
}
