#include "bus/bus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

Bus::Bus(std::unique_ptr<Cart> c)
    : cart(std::move(c)),
      ppu(cart.get()),
      timing(timing_for(checked_cart().header.timing)),
      apu(cart.get(), checked_cart().header.timing),
      cpu_hooks_(board_hooks(*checked_cart().mapper).cpu) {
  map_read_pages();
  choose_lock_step();
}

// Each member is moved in directly: building a fresh PPU first would allocate and clear a
// picture only to throw it away, which made every state load pay for several.
Bus::Bus(Bus&& other) noexcept
    : ram(other.ram),
      cart(std::move(other.cart)),
      ppu(std::move(other.ppu)),
      ppu_pal_cycles(other.ppu_pal_cycles),
      timing(other.timing),
      apu(std::move(other.apu)),
      joypad(other.joypad),
      oam_dma(other.oam_dma),
      data_bus(other.data_bus),
      devices(other.devices),
      clock_(other.clock_),
      accuracy_(other.accuracy_),
      cpu_hooks_(other.cpu_hooks_),
      cheats_(std::move(other.cheats_)),
      cheat_pages_(other.cheat_pages_),
      ppu_sees_only_windows_(other.ppu_sees_only_windows_),
      nmi_write_tick_(other.nmi_write_tick_),
      apu_irq_rise_tick_(other.apu_irq_rise_tick_) {
  // The table points into the arrays: the cartridge's moved with it, the work RAM did not.
  map_read_pages();
}

Bus& Bus::operator=(Bus&& other) noexcept {
  ram = other.ram;
  cart = std::move(other.cart);
  ppu = std::move(other.ppu);
  ppu_pal_cycles = other.ppu_pal_cycles;
  timing = other.timing;
  apu = std::move(other.apu);
  joypad = other.joypad;
  oam_dma = other.oam_dma;
  data_bus = other.data_bus;
  devices = other.devices;
  cheats_ = std::move(other.cheats_);
  cheat_pages_ = other.cheat_pages_;
  nmi_write_tick_ = other.nmi_write_tick_;
  apu_irq_rise_tick_ = other.apu_irq_rise_tick_;
  clock_ = other.clock_;
  accuracy_ = other.accuracy_;
  cpu_hooks_ = other.cpu_hooks_;
  ppu_sees_only_windows_ = other.ppu_sees_only_windows_;
  // The table points into the arrays: the cartridge's moved with it, the work RAM did not.
  map_read_pages();
  return *this;
}

void Bus::map_read_pages() {
  read_pages_.fill(nullptr);
  for (unsigned page = 0; page < 0x2000 / kReadPageSize; ++page) read_pages_[page] = ram.data();
  map_prg_pages();
  for (unsigned page = 0; page < read_pages_.size(); ++page) {
    if ((cheat_pages_ >> page) & 1) read_pages_[page] = nullptr;
  }
}

void Bus::map_prg_pages() {
  built_prg_.count = 0;
  // A board that maps reads itself may still name pages it leaves plain.
  if (!cart || (cpu_hooks_.maps_cpu_addr && !cpu_hooks_.plain_prg_pages)) return;
  const Cart& c = *cart;
  // A page reads from one piece of PRG-ROM when the window's pages are at least as large and the
  // page, after the wrap a memory smaller than its window reads with (a 16 KB program behind a
  // 32 KB window), lies wholly inside the memory; otherwise read_other wraps each offset. A
  // window that is not of a shape the translation can use (a decoded state not yet checked) gets
  // no pages.
  const Banking& w = c.cfg.prg;
  if (w.bank_size_shift > 16 || w.bank_size != (uint64_t{1} << w.bank_size_shift) ||
      w.pages_start != 0x8000 || w.bank_size < kReadPageSize)
    return;
  for (unsigned page = 0x8000 / kReadPageSize; page < read_pages_.size(); ++page)
    map_prg_page(page);
  // A board that maps reads itself decides which pages are plain: no bank table tells.
  if (cpu_hooks_.maps_cpu_addr || w.bankings.size() > built_prg_.banks.size()) return;
  std::copy(w.bankings.begin(), w.bankings.end(), built_prg_.banks.begin());
  built_prg_.count = w.bankings.size();
  built_prg_.bank_size_shift = w.bank_size_shift;
  built_prg_.pages_start = w.pages_start;
  built_prg_.data = c.prg.data();
  built_prg_.size = c.prg.size();
}

// One 2 KB page of PRG space, with the window's shape checked by the caller.
void Bus::map_prg_page(unsigned page) {
  const Cart& c = *cart;
  read_pages_[page] = nullptr;
  if ((cheat_pages_ >> page) & 1 || c.prg.empty()) return;
  const uint16_t first = uint16_t(page * kReadPageSize);
  if (cpu_hooks_.maps_cpu_addr && !c.mapper->prg_reads_plain(first, kReadPageSize)) return;
  // A memory smaller than its window repeats: the page is read where the wrap puts it.
  const uint64_t offset = c.cfg.prg.translate(first) % c.prg.size();
  if (c.prg.size() - offset >= kReadPageSize) read_pages_[page] = c.prg.data() + offset;
}

void Bus::refresh_prg_pages() {
  const Cart& c = checked_cart();
  const Banking& w = c.cfg.prg;
  BuiltPrgPages& built = built_prg_;
  if (cpu_hooks_.maps_cpu_addr && !cpu_hooks_.plain_prg_pages) return;  // no PRG page is built
  if (built.count == 0 || w.bankings.size() != built.count ||
      w.bank_size_shift != built.bank_size_shift || w.pages_start != built.pages_start ||
      c.prg.data() != built.data || c.prg.size() != built.size) {
    map_read_pages();
    return;
  }
  // Same shape as when built (a bank of at least one page at $8000): each changed bank maps
  // its own pages again.
  const unsigned pages_per_bank = unsigned(w.bank_size / kReadPageSize);
  for (std::size_t bank = 0; bank < built.count; ++bank) {
    if (w.bankings[bank] == built.banks[bank]) continue;
    built.banks[bank] = w.bankings[bank];
    const unsigned first = unsigned(0x8000 / kReadPageSize + bank * pages_per_bank);
    for (unsigned page = first; page < first + pages_per_bank && page < read_pages_.size(); ++page)
      map_prg_page(page);
  }
}

Cart& Bus::checked_cart() const {
  if (!cart) [[unlikely]] {
    std::fputs("cart pointer should always be valid\n", stderr);
    std::abort();
  }
  return *cart;
}

void Bus::reset_board() {
  Cart& c = checked_cart();
  c.mapper->reset(c.cfg);
  clock_.board_irq_due = 0;
  map_read_pages();
}

void Bus::relink() {
  ppu.attach(&checked_cart());
  apu.attach(&checked_cart());
  cpu_hooks_ = board_hooks(*checked_cart().mapper).cpu;
  clock_ = CatchUpClock{};
  nmi_write_tick_ = kNoTick;
  apu_irq_rise_tick_ = kNoTick;
  map_read_pages();
  choose_lock_step();
}

void Bus::set_cheats(std::vector<Cheat> cheats) {
  cheats_ = std::move(cheats);
  cheat_pages_ = 0;
  for (const Cheat& c : cheats_) cheat_pages_ |= uint32_t{1} << (c.address >> kReadPageShift);
  map_read_pages();
}

uint8_t Bus::read_other(uint16_t addr) {
  if ((cheat_pages_ >> (addr >> kReadPageShift)) & 1) [[unlikely]]
    return read_cheated(addr);
  return read_unpaged(addr);
}

// The APU status lives inside the CPU chip: its read drives bit 5 from the data bus and leaves
// the bus outside as it was. Every other read leaves its byte there.
uint8_t Bus::read_other_on_data_bus(uint16_t addr) {
  const uint8_t value = read_other(addr);
  if (addr != 0x4015) data_bus = value;
  return value;
}

// The memory's byte, replaced by the first cheat on the address whose compare matches.
uint8_t Bus::read_cheated(uint16_t addr) {
  const uint8_t value = read_unpaged(addr);
  for (const Cheat& c : cheats_) {
    if (c.address == addr && (!c.compare || *c.compare == value)) return c.value;
  }
  return value;
}

uint8_t Bus::read_unpaged(uint16_t addr) {
  if (addr < 0x2000) {
    ++activity_;
    return ram[addr & 0x07FF];
  }
  // A board that decodes $4018-$401F takes them as its own registers.
  if (addr >= 0x4020 || (addr >= 0x4018 && cpu_hooks_.apu_test_range)) {
    ++activity_;
    return read_cart(addr, bus_sync::rule_for(bus_sync::Access::Read, 0x4020));
  }
  const bus_sync::Rule& rule = bus_sync::rule_for(bus_sync::Access::Read, addr);
  if (rule.before == bus_sync::Sync::PpuUnlessStatusRunsAhead &&
      ppu.status_read_may_run_ahead(ppu_dots_behind()))
    return read_status_ahead();
  ++activity_;
  sync_before(rule);
  const uint8_t value = read_device(addr);
  if (rule.reschedule) schedule();
  return value;
}

// A status read answered before the PPU has run up to it. One that changes nothing (the
// vertical-blank flag it clears and the write latch it resets were so already) gives the same on
// every read up to the PPU's quiet horizon, so it is no activity: a loop of such polls may be
// passed over like any idle loop, no further than quiet_ticks lets it (within the horizon).
uint8_t Bus::read_status_ahead() {
  const uint8_t stat = ppu.stat;
  const WriteLatch latch = ppu.w;
  const uint8_t value = ppu.read_register(0x2002);
  // The I/O latch of the hardware rules is left out: its bits age.
  if (ppu.stat != stat || ppu.w != latch || ppu.hardware_rules()) ++activity_;
  return value;
}

uint8_t Bus::read_device(uint16_t addr) {
  if (addr < 0x4000) return ppu.read_register(addr & 0x2007);
  // Under the default rules there is no open bus: write-only and unused registers read 0. On the
  // console nothing drives the bus there, so the last byte on it is read back.
  const bool open_bus = accuracy_ == Accuracy::Hardware;
  switch (addr) {
    case 0x4015: {
      const uint8_t status = apu.read_status();
      return open_bus ? uint8_t((status & ~0x20) | (data_bus & 0x20)) : status;
    }
    case 0x4016:
    case 0x4017: {
      // The ports drive bits 0-4 only.
      const uint8_t port = read_controller_port(addr == 0x4016 ? 0 : 1);
      return open_bus ? uint8_t((port & 0x1F) | (data_bus & 0xE0)) : port;
    }
    default: return open_bus ? data_bus : 0;
  }
}

uint8_t Bus::peek(uint16_t addr) {
  if (addr < 0x2000) return ram[addr & 0x07FF];
  if (addr < 0x4020) return 0;
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  return t.kind == CpuTarget::Kind::None ? 0 : read_memory(c, t);
}

void Bus::write_other(uint16_t addr, uint8_t value) {
  // A board that decodes $4018-$401F takes them as its own registers.
  if (addr >= 0x4020 || (addr >= 0x4018 && cpu_hooks_.apu_test_range)) {
    write_cart(addr, value, bus_sync::rule_for(bus_sync::Access::Write, 0x4020));
    return;
  }
  const bus_sync::Rule& rule = bus_sync::rule_for(bus_sync::Access::Write, addr);
  sync_before(rule);
  const bool nmi_was_raised = ppu.nmi_tmp.is_present();
  write_device(addr, value);
  if (accuracy_ == Accuracy::Hardware && addr < 0x4000 && !nmi_was_raised &&
      ppu.nmi_tmp.is_present())
    note_nmi_enabled_in_vblank();
  if (rule.reschedule) schedule();
  // Starting sprite DMA and writing the APU status take one more cycle.
  if (addr == 0x4014 || addr == 0x4015) tick();
}

void Bus::write_device(uint16_t addr, uint8_t value) {
  if (addr < 0x4000) {
    ppu.write_register(addr & 0x2007, value);
  } else if (addr == 0x4014) {
    oam_dma.start = uint16_t(value << 8);
    oam_dma.offset = 256;
  } else if (addr == 0x4016) {
    if (accuracy_ == Accuracy::Hardware) [[unlikely]] {
      write_strobe_on_apu_edge(value);
    } else {
      strobe_ports(value);
    }
  } else if (addr == 0x4017) {
    apu.write_register(addr, value);
    strobe_ports(value);
  } else if (addr <= 0x4015) {
    apu.write_register(addr, value);
  }
}

uint8_t Bus::read_memory(const Cart& c, CpuTarget t) {
  if (t.kind == CpuTarget::Kind::Prg) return read_wrapped(c.prg, t.offset);
  return t.enabled ? read_wrapped(c.sram, t.offset) : 0xDE;
}

uint8_t Bus::read_cart(uint16_t addr, const bus_sync::Rule& rule) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  if (t.kind != CpuTarget::Kind::None) {
    // Disabled or absent PRG-RAM drives nothing on the console.
    if (t.kind == CpuTarget::Kind::SRam && (!t.enabled || c.sram.empty()) &&
        accuracy_ == Accuracy::Hardware) [[unlikely]]
      return data_bus;
    const uint8_t value = read_memory(c, t);
    if (t.kind == CpuTarget::Kind::Prg && cpu_hooks_.prg_read) {
      sync_before(cpu_hooks_.sound && c.mapper->sound_hears_prg_read(addr)
                      ? bus_sync::kPrgReadHeard
                      : bus_sync::kPrgReadWatched);
      c.mapper->notify_prg_read(addr, value);
    }
    if (t.kind == CpuTarget::Kind::Prg && cpu_hooks_.prg_latch &&
        c.mapper->watches_prg_read(addr)) {
      // A board whose registers latch reads may switch what the PPU fetches.
      sync_for_board_access();
      c.mapper->latch_prg_read(c.cfg, addr, value);
      schedule();
    }
    return value;
  }
  // A board without registers to read leaves the bus to its last byte on the console.
  if (!cpu_hooks_.cpu_read && accuracy_ == Accuracy::Hardware) return data_bus;
  sync_before(rule);
  const uint8_t value = c.mapper->cpu_read(addr);
  if (rule.reschedule) schedule();
  return value;
}

void Bus::write_cart(uint16_t addr, uint8_t value, const bus_sync::Rule& rule) {
  Cart& c = checked_cart();
  CpuTarget t = map_cpu_addr(c, addr);
  if (t.kind == CpuTarget::Kind::SRam) {
    if (!t.enabled || !t.writable) return;
    write_wrapped(c.sram, t.offset, value);
    if (!cpu_hooks_.sram_write) return;
  }
  // A board the PPU sees only through its windows is called first; the PPU is brought up to the
  // write only if the call switched a window (most writes switch none: a serial port's first
  // bits, a PRG bank, an IRQ register), through the windows it had until then.
  const bool ppu_after = rule.before == bus_sync::Sync::BoardCall && ppu_sees_only_windows_ &&
                         !clock_.lock_step && ppu.mask_write_delay == 0;
  if (ppu_after) {
    sync_board_side();
    windows_before_.chr = c.cfg.chr;
    windows_before_.ciram = c.cfg.ciram;
  } else {
    sync_before(rule);
  }
  switch (t.kind) {
    case CpuTarget::Kind::Prg:
      if (c.mapper->has_bus_conflicts(c.header)) value &= read_wrapped(c.prg, t.offset);
      c.mapper->write(c.cfg, addr, value);
      break;
    case CpuTarget::Kind::SRam: c.mapper->notify_sram_write(c.cfg, addr, value); break;
    case CpuTarget::Kind::None: c.mapper->cpu_write(c.cfg, addr, value); break;
  }
  if (ppu_after) board_call_switched_ppu_windows();
  refresh_prg_pages();
  if (rule.reschedule) schedule();
}

// After a board call made before the PPU was brought up to it: if a window the PPU fetches
// through changed, the PPU runs its dots up to the call through the windows as they were.
void Bus::board_call_switched_ppu_windows() {
  MemConfig& cfg = checked_cart().cfg;
  if (cfg.chr == windows_before_.chr && cfg.ciram == windows_before_.ciram) return;
  std::swap(cfg.chr, windows_before_.chr);
  std::swap(cfg.ciram, windows_before_.ciram);
  sync_ppu();
  std::swap(cfg.chr, windows_before_.chr);
  std::swap(cfg.ciram, windows_before_.ciram);
  ppu.board_windows_may_change();
}

// The DMC's sample fetch stalls the CPU for 4 cycles; the byte is read after the first two. The
// APU is brought up to each moment the fetch changes the channel.
void Bus::dmc_fetch() {
  tick();
  tick();
  sync_before(bus_sync::kDmcFetch);
  uint16_t addr = apu.dmc.take_fetch_address();
  uint8_t byte = dma_read(addr);
  tick();
  sync_before(bus_sync::kDmcFetch);
  apu.dmc.store_fetched(byte);
  if (bus_sync::kDmcFetch.reschedule) schedule();
  tick();
}

void Bus::oam_dma_byte() {
  // On the console the copy reads on the first half of an APU cycle and writes on the second:
  // a first read that would fall on a second half waits one more cycle (514 in all, not 513).
  if (oam_dma.offset == 256 && accuracy_ == Accuracy::Hardware && apu_second_half()) tick();
  uint16_t src = uint16_t(oam_dma.start + 256 - oam_dma.offset);
  --oam_dma.offset;
  uint8_t byte = dma_read(src);
  tick();
  sync_before(bus_sync::kOamDmaByte);
  ppu.write_register(0x2004, byte);
  if (bus_sync::kOamDmaByte.reschedule) schedule();
  tick();
}

bool Bus::dma_step() {
  if (apu.dmc.fetch_needed()) {
    ++activity_;
    dmc_fetch();
    return true;
  }
  if (oam_dma.offset != 0) {
    ++activity_;
    oam_dma_byte();
    return true;
  }
  return false;
}

void Bus::strobe_ports(uint8_t value) {
  joypad.write_strobe(value);
  if (joypad.strobe) devices.strobe();
}

// The controllers follow the CPU's output latch on the APU clock's edge, at the end of the
// second half of an APU cycle: a write then is seen by the next access, a write on the first
// half only after the cycle that follows it. A later write before that edge replaces it.
void Bus::write_strobe_on_apu_edge(uint8_t value) {
  // A strobe whose edge has passed reached the controllers before this write replaces it.
  if (joypad.strobe_waiting && clock_.now >= joypad.strobe_due) pass_on_waiting_strobe();
  joypad.strobe_waiting = false;
  if (apu_second_half()) {
    strobe_ports(value);
    return;
  }
  joypad.strobe_waiting = true;
  joypad.strobe_waiting_value = value;
  joypad.strobe_due = clock_.now + 2;
}

void Bus::pass_on_waiting_strobe() {
  joypad.strobe_waiting = false;
  strobe_ports(joypad.strobe_waiting_value);
}

uint8_t Bus::read_controller_port(int port) {
  using Adapter = PortDevices::Adapter;
  if (joypad.strobe_waiting && clock_.now >= joypad.strobe_due) [[unlikely]]
    pass_on_waiting_strobe();
  PortDevices& d = devices;
  if (port == 1 && d.zapper) {
    // Bit 3 is 0 while the sensor sees light, bit 4 is 1 while the trigger is pulled.
    return uint8_t(0x40 | (zapper_sees_light() ? 0 : 0x08) | (d.zapper_trigger ? 0x10 : 0));
  }
  switch (d.adapter) {
    case Adapter::None: break;
    case Adapter::FourScore:
      if (joypad.strobe) break;
      return uint8_t(
          0x40 |
          (port == 0 ? PortDevices::four_score_bit(joypad.buttons1, d.buttons3,
                                                   PortDevices::kFourScoreSignature1, d.reads1)
                     : PortDevices::four_score_bit(joypad.buttons2, d.buttons4,
                                                   PortDevices::kFourScoreSignature2, d.reads2)));
    case Adapter::FamicomFourPlayers: {
      const uint8_t main = port == 0 ? joypad.read1() : joypad.read2();
      const uint8_t extra = joypad.strobe ? ((port == 0 ? d.buttons3 : d.buttons4) & 1)
                            : port == 0   ? PortDevices::simple_bit(d.buttons3, d.reads1)
                                          : PortDevices::simple_bit(d.buttons4, d.reads2);
      return uint8_t(main | extra << 1);
    }
  }
  return port == 0 ? joypad.read1() : joypad.read2();
}

// The sensor looks at a few pixels around the aim. It sees light when one of them is bright
// and the beam drew it during the last few lines: pixels the PPU has not reached yet this frame
// still hold the last frame's picture and do not count.
bool Bus::zapper_sees_light() {
  const PortDevices& d = devices;
  if (d.zapper_x < 0 || d.zapper_y < 0 || d.zapper_x >= 256 || d.zapper_y >= 240) return false;
  const int64_t line = int64_t(ppu.scanline);
  const int64_t dot = int64_t(ppu.cycle);
  const Frame& frame = ppu.frame();
  const std::span<const uint8_t> pixels = frame.pixel_bytes();
  constexpr int kRadius = 2;
  for (int y = d.zapper_y - kRadius; y <= d.zapper_y + kRadius; ++y) {
    if (y < 0 || y >= 240) continue;
    // The lines since the beam passed this row; a row on the current line counts only where
    // the beam already is past the pixel.
    if (line < y || line - y >= PortDevices::kZapperSenseLines) continue;
    for (int x = d.zapper_x - kRadius; x <= d.zapper_x + kRadius; ++x) {
      if (x < 0 || x >= 256 || (line == y && x + 1 >= dot)) continue;
      const uint8_t* p = pixels.data() + (size_t(y) * 256 + size_t(x)) * 4;
      // Luminance of the pixel, 0..255: the light-gun targets are white or near it.
      if ((p[0] * 299 + p[1] * 587 + p[2] * 114) / 1000 >= 0xA0) return true;
    }
  }
  return false;
}
