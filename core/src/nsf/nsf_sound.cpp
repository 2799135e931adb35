#include "nsf/nsf_sound.h"

namespace {

template <class Board>
void build(std::optional<Board>& board, bool wanted, uint16_t mapper, MemConfig& scratch) {
  board.reset();
  if (!wanted) return;
  CartHeader header;
  header.mapper = mapper;
  scratch = MemConfig::from_header(header);
  board.emplace(header, scratch);
}

bool is_vrc6_sound(uint16_t addr) {
  const uint16_t area = addr & 0xF000;
  const uint16_t reg = addr & 0x0003;
  return (area == 0x9000) || ((area == 0xA000 || area == 0xB000) && reg != 3);
}

bool is_mmc5_register(uint16_t addr) {
  return (addr >= 0x5000 && addr <= 0x5015) || addr == 0x5205 || addr == 0x5206 ||
         (addr >= 0x5C00 && addr <= 0x5FF5);
}

bool is_n163_data_port(uint16_t addr) {
  return addr >= 0x4800 && addr < 0x5000;
}

}  // namespace

void NsfSound::power_up(const NsfChips& c) {
  build(vrc6, c.vrc6, 24, scratch_);
  build(vrc7, c.vrc7, 85, scratch_);
  build(mmc5, c.mmc5, 5, scratch_);
  build(n163, c.n163, 19, scratch_);
  build(sunsoft5b, c.sunsoft5b, 69, scratch_);
  // The chips as a player sets them up: VRC6 channels running, MMC5 ExRAM as plain RAM,
  // N163 and VRC7 sound on.
  if (vrc6) vrc6->write(scratch_, 0x9003, 0x00);
  if (mmc5) mmc5->cpu_write(scratch_, 0x5104, 0x02);
  if (n163) n163->write(scratch_, 0xE000, 0x00);
  if (vrc7) vrc7->write(scratch_, 0xE000, 0x00);
}

NsfChips NsfSound::chips() const {
  return {.vrc6 = vrc6.has_value(),
          .vrc7 = vrc7.has_value(),
          .mmc5 = mmc5.has_value(),
          .n163 = n163.has_value(),
          .sunsoft5b = sunsoft5b.has_value()};
}

void NsfSound::write_high(uint16_t addr, uint8_t value) {
  if (vrc6 && is_vrc6_sound(addr)) vrc6->write(scratch_, addr, value);
  if (vrc7 && (addr == 0x9010 || addr == 0x9030)) vrc7->write(scratch_, addr, value);
  if (n163 && addr >= 0xF800) n163->write(scratch_, addr, value);
  if (sunsoft5b && addr >= 0xC000) sunsoft5b->write(scratch_, addr, value);
}

bool NsfSound::write_low(uint16_t addr, uint8_t value) {
  if (mmc5 && is_mmc5_register(addr)) {
    mmc5->cpu_write(scratch_, addr, value);
    return true;
  }
  if (n163 && is_n163_data_port(addr)) {
    n163->cpu_write(scratch_, addr, value);
    return true;
  }
  return false;
}

std::optional<uint8_t> NsfSound::read_low(uint16_t addr) {
  if (mmc5 && is_mmc5_register(addr)) return mmc5->cpu_read(addr);
  if (n163 && is_n163_data_port(addr)) return n163->cpu_read(addr);
  return std::nullopt;
}

void NsfSound::clock(uint64_t cycles) {
  if (vrc6) vrc6->notify_cpu_cycles(cycles);
  if (vrc7) vrc7->notify_cpu_cycles(cycles);
  if (mmc5) mmc5->notify_cpu_cycles(cycles);
  if (n163) n163->notify_cpu_cycles(cycles);
  if (sunsoft5b) sunsoft5b->notify_cpu_cycles(cycles);
}

float NsfSound::sample() {
  float sum = 0.0f;
  if (vrc6) sum += vrc6->get_sample();
  if (vrc7) sum += vrc7->get_sample();
  if (mmc5) sum += mmc5->get_sample();
  if (n163) sum += n163->get_sample();
  if (sunsoft5b) sum += sunsoft5b->get_sample();
  return sum;
}

void NsfSound::validate(StateCheck& check) const {
  if (vrc6) check.record("vrc6", *vrc6);
  if (vrc7) check.record("vrc7", *vrc7);
  if (mmc5) check.record("mmc5", *mmc5);
  if (n163) check.record("n163", *n163);
  if (sunsoft5b) check.record("sunsoft5b", *sunsoft5b);
}
