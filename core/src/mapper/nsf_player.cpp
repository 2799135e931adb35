/*
 * Runs a tune's memory map, player registers, play clock and IRQ timer. The constructor copies the
 * header's settings; a write to kStart then resets the playback state through start(), and the
 * first kInitReturned write sets the play clock going. From there notify_cpu_cycles() advances
 * both clocks, and a due play call is handed out either by polling kPlayDue or through take_nmi(),
 * depending on non_returning_init. Addresses the player does not claim are offered to the sound
 * chips.
 */
#include "mapper/nsf_player.h"

#include <cmath>

#include "nsf/nsf_driver.h"

namespace {

// CPU clocks: the NTSC master clock 236.25 / 11 MHz divided by 12, PAL 26.6017125 MHz by 16.
constexpr double kNtscCpuHz = 236250000.0 / 11.0 / 12.0;
constexpr double kPalCpuHz = 26601712.5 / 16.0;
constexpr double kPhaseUnit = 65536.0;

// The header's play period in microseconds as CPU cycles in 1/65536 cycle.
uint64_t play_period_of(const NsfHeader& h) {
  const bool pal = h.region == NsfRegion::Pal;
  const double cycles =
      (pal ? h.pal_period_us : h.ntsc_period_us) * (pal ? kPalCpuHz : kNtscCpuHz) / 1e6;
  // A 10000 microsecond NTSC period is about 17897.73 cycles; keeping the fraction stops the error
  // from adding up over many calls.
  return uint64_t(std::llround(cycles * kPhaseUnit));
}

}  // namespace

NsfPlayer::NsfPlayer(const NsfHeader& h, uint8_t mask)
    : title(h.title),
      artist(h.artist),
      copyright(h.copyright),
      songs(h.songs),
      song(uint8_t(h.first_song - 1)),
      region(h.region == NsfRegion::Pal ? 1 : 0),
      bankswitched(h.bankswitched),
      bank_mask(mask),
      irq_timer(h.irq_timer),
      non_returning_init(h.non_returning_init),
      no_play(h.no_play),
      play_period(play_period_of(h)) {
  if (bankswitched) {
    initial_banks = h.banks;
  } else {
    // Without bank switching the eight pages simply follow one another, and cpu_write() leaves
    // them fixed.
    for (uint8_t page = 0; page < 8; ++page) initial_banks[page] = page;
  }
  banks = initial_banks;
  sound.power_up(h.chips);
}

CpuTarget NsfPlayer::map_cpu_addr(MemConfig&, uint16_t addr) {
  if (addr >= 0x8000) {
    if (addr >= 0xFFFA) {
      if (irq_timer && addr >= 0xFFFE) return CpuTarget::sram(true, kVectorRamOffset + (addr & 1));
      // Answered before the bank lookup, so the tune's last bank cannot cover the vectors. $FFFA
      // reads offset $FA of the player's page.
      return CpuTarget::prg(addr & 0xFF);
    }
    // The mask wraps bank numbers beyond the tune. With mask 3 and bank 5 at $9000, a read of
    // $9234 uses bank 1 and lands at PRG offset $2234.
    const uint64_t bank = banks[(addr >> 12) & 7] & bank_mask;
    return CpuTarget::prg(kDriverPageBytes + (bank << 12) + (addr & 0x0FFF));
  }
  if (addr >= 0x6000) return CpuTarget::sram(true, addr - 0x6000);
  if ((addr & 0xFF00) == kNsfDriverBase) return CpuTarget::prg(addr & 0xFF);
  return CpuTarget::none();
}

void NsfPlayer::write(MemConfig&, uint16_t addr, uint8_t value) {
  sound.write_high(addr, value);
}

uint8_t NsfPlayer::cpu_read(uint16_t addr) {
  switch (addr) {
    case nsf_reg::kSong: return song;
    case nsf_reg::kRegion: return region;
    case nsf_reg::kPlayDue: {
      // Polled only by a tune whose init returns; the NMI takes the calls otherwise.
      const bool due = play_due && !non_returning_init;
      // Reading consumes the call, so one due period yields one play call.
      if (due) play_due = false;
      return due ? 0x80 : 0x00;
    }
    case nsf_reg::kMode: return non_returning_init ? 0x80 : 0x00;
    case nsf_reg::kNmiIsPlay: {
      // The flag is cleared as it is read, so a later check does not mistake another NMI for a
      // play call.
      const bool was = nmi_is_play;
      nmi_is_play = false;
      return was ? 0x80 : 0x00;
    }
    case 0x401D:
      if (!irq_timer) return 0;
      {
        const bool pending = irq_requested.is_present();
        irq_requested.clear();
        return pending ? 0x80 : 0x00;
      }
    default: break;
  }
  if (std::optional<uint8_t> chip = sound.read_low(addr)) return *chip;
  return 0;
}

void NsfPlayer::cpu_write(MemConfig&, uint16_t addr, uint8_t value) {
  switch (addr) {
    case nsf_reg::kStart: start(); return;
    case nsf_reg::kInitReturned:
      // The first return of init: play calls begin unless the tune has none.
      if (!play_clock_running && !no_play) {
        play_clock_running = true;
        play_phase = 0;
        play_due = false;
      }
      return;
    case nsf_reg::kPlayReturned: in_play = false; return;
    default: break;
  }
  if (addr >= 0x401B && addr <= 0x401D) {
    write_irq_timer(addr, value);
  } else if (addr >= 0x5FF8) {
    if (bankswitched) banks[addr - 0x5FF8] = value;
  } else {
    sound.write_low(addr, value);
  }
}

void NsfPlayer::write_irq_timer(uint16_t addr, uint8_t value) {
  if (!irq_timer) return;
  switch (addr) {
    case 0x401B: irq_reload = uint16_t((irq_reload & 0xFF00) | value); break;
    case 0x401C: irq_reload = uint16_t((irq_reload & 0x00FF) | (value << 8)); break;
    default:
      irq_enabled = value & 0x01;
      // Any write here reloads the counter, even one that turns the timer off.
      irq_counter = irq_reload;
      irq_requested.clear();
      break;
  }
}

// Puts back the header's banks, since the tune may have switched them, and stops both clocks. The
// selected song is kept, so select_song() can be called beforehand.
void NsfPlayer::start() {
  banks = initial_banks;
  play_clock_running = false;
  play_phase = 0;
  play_due = false;
  in_play = false;
  nmi_is_play = false;
  irq_reload = 0;
  irq_counter = 0;
  irq_enabled = false;
  irq_requested.clear();
  sound.restart();
}

bool NsfPlayer::take_nmi() {
  // While in_play is set, play_due stays pending and is delivered once kPlayReturned clears
  // in_play.
  if (!non_returning_init || !play_due || in_play) return false;
  play_due = false;
  in_play = true;
  nmi_is_play = true;
  return true;
}

void NsfPlayer::notify_cpu_cycles(uint64_t count) {
  if (play_clock_running) run_play_clock(count);
  if (irq_enabled) run_irq_timer(count);
}

// A call that comes due while the last is still running waits for it; calls missed meanwhile
// are dropped, as a vertical-blank NMI would be.
void NsfPlayer::run_play_clock(uint64_t count) {
  play_phase += count * uint64_t(kPhaseUnit);
  if (play_phase < play_period) return;
  // The remainder carries over to keep the rate exact. With a period of 100 cycles and a phase of
  // 90, 250 more cycles leave a phase of 40 and a single call due.
  play_phase %= play_period;
  play_due = true;
}

void NsfPlayer::run_irq_timer(uint64_t count) {
  // Each pass uses up counter + 1 cycles, so the loop ends even with a reload of 0. With counter
  // 1, reload 3 and 6 cycles, it passes zero twice and ends at 3; a count equal to the counter
  // only brings it to 0.
  while (count > irq_counter) {
    count -= uint64_t(irq_counter) + 1;
    irq_counter = irq_reload;
    irq_requested.set();
  }
  irq_counter = uint16_t(irq_counter - count);
}

void NsfPlayer::validate(StateCheck& check) const {
  check.range("songs", songs, 1, 255);
  check.range("song", song, 0, songs - 1u);
  check.range("region", region, 0, 1);
  // Only values with all low bits set work as a wrapping mask.
  check.one_of("bank_mask", bank_mask, {0, 1, 3, 7, 15, 31, 63, 127, 255});
  // A period below one cycle would have the clock loop on every cycle.
  check.range("play_period", play_period, uint64_t(kPhaseUnit), UINT64_MAX >> 20);
  check.range("play_phase", play_phase, 0, play_period);
  check.record("sound", sound);
}
