#pragma once
// The board of an NSF music file: its program in eight 4 KB pages at $8000-$FFFF, bank-switched
// through $5FF8-$5FFF when the header asks for it, 8 KB of RAM at $6000, the expansion sound
// chips the header names (nsf/nsf_sound.h), the player program at $4100 with its registers at
// $4200 (nsf/nsf_driver.h), a play clock at the header's rate, and the NSF2 IRQ timer.
//
//   $401B / $401C  IRQ timer reload, low / high (NSF2)
//   $401D          write: bit 0 runs the timer (and reloads it); read or write: acknowledge
//   $5FF8-$5FFF    4 KB PRG bank at $8000, $9000, ... $F000 (bank-switched tunes only)
//   $FFFA-$FFFF    the player's vectors; $FFFE-$FFFF are RAM for tunes with the IRQ timer
// The timer counts CPU cycles down from its reload value and raises the IRQ as it passes 0: one
// IRQ every reload + 1 cycles.
//
// NsfPlayer plays tunes for the console's own sound; NsfChipPlayer adds the expansion chips'
// output to the mix, which the APU runs with its own channels (every call into the board then
// brings the APU along, so the plain one does not claim the sound).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/presence.h"
#include "mapper/mapper.h"
#include "nsf/nsf_header.h"
#include "nsf/nsf_sound.h"

class NsfPlayer : public Mapper {
 public:
  static constexpr std::string_view kTypeName = "NsfPlayer";
  // $4018-$401F reach this board: the NSF2 IRQ timer lives there.
  static constexpr bool kDecodesApuTestRange = true;
  // PRG-ROM: the player's page, then the tune's 4 KB pages.
  static constexpr uint64_t kDriverPageBytes = 0x1000;
  // PRG-RAM: $6000-$7FFF, then the two bytes of the IRQ vector.
  static constexpr uint64_t kVectorRamOffset = 0x2000;
  static constexpr uint64_t kSramBytes = 0x2002;

  std::string title;
  std::string artist;
  std::string copyright;
  uint8_t songs = 1;
  uint8_t song = 0;    // 0-based
  uint8_t region = 0;  // the X given to init: 0 NTSC, 1 PAL
  bool bankswitched = false;
  std::array<uint8_t, 8> initial_banks{};
  std::array<uint8_t, 8> banks{};
  uint8_t bank_mask = 0;  // the tune's 4 KB pages, a power of two, minus one
  bool irq_timer = false;
  bool non_returning_init = false;
  bool no_play = false;
  uint64_t play_period = 1;  // CPU cycles between play calls, in 1/65536 cycle
  uint64_t play_phase = 0;   // how far into the period, same unit
  bool play_clock_running = false;
  bool play_due = false;
  bool in_play = false;      // an NMI's play call has not returned yet
  bool nmi_is_play = false;  // the NMI just taken is a play call, for the player's check
  uint16_t irq_reload = 0;
  uint16_t irq_counter = 0;
  bool irq_enabled = false;
  Presence irq_requested;
  NsfSound sound;  // no chips, and not saved, for NsfPlayer itself

  NsfPlayer() = default;
  NsfPlayer(const NsfHeader& header, uint8_t bank_mask);

  CpuTarget map_cpu_addr(MemConfig& cfg, uint16_t addr) override;
  void write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  uint8_t cpu_read(uint16_t addr) override;
  void cpu_write(MemConfig& cfg, uint16_t addr, uint8_t value) override;
  bool poll_irq() override { return irq_requested.is_present(); }
  bool take_nmi() override;
  void notify_cpu_cycle() override { notify_cpu_cycles(1); }
  void notify_cpu_cycles(uint64_t count) override;
  std::string_view type_name() const override { return kTypeName; }
  void validate(StateCheck& check) const override;

  // Chooses the song (0-based, below `songs`) the player's next start plays.
  void select_song(uint8_t index) { song = index < songs ? index : song; }

  template <class V>
  void fields(V& v) {
    v("title", title);
    v("artist", artist);
    v("copyright", copyright);
    v("songs", songs);
    v("song", song);
    v("region", region);
    v("bankswitched", bankswitched);
    v("initial_banks", initial_banks);
    v("banks", banks);
    v("bank_mask", bank_mask);
    v("irq_timer", irq_timer);
    v("non_returning_init", non_returning_init);
    v("no_play", no_play);
    v("play_period", play_period);
    v("play_phase", play_phase);
    v("play_clock_running", play_clock_running);
    v("play_due", play_due);
    v("in_play", in_play);
    v("nmi_is_play", nmi_is_play);
    v("irq_reload", irq_reload);
    v("irq_counter", irq_counter);
    v("irq_enabled", irq_enabled);
    v("irq_requested", irq_requested);
  }

 private:
  void start();
  void write_irq_timer(uint16_t addr, uint8_t value);
  void run_play_clock(uint64_t count);
  void run_irq_timer(uint64_t count);
};

// A tune with expansion sound: the chips' output joins the mix.
class NsfChipPlayer final : public NsfPlayer {
 public:
  static constexpr std::string_view kTypeName = "NsfChipPlayer";
  using NsfPlayer::NsfPlayer;
  float get_sample() override { return sound.sample(); }
  SoundStretch sound_stretch() override { return sound.stretch(); }
  void run_sound(uint64_t cycles) override { sound.clock(cycles); }
  // The MMC5's PCM channel in read mode takes the bytes the CPU reads from $8000-$BFFF.
  void notify_prg_read(uint16_t addr, uint8_t value) override {
    if (sound.mmc5) sound.mmc5->notify_prg_read(addr, value);
  }
  bool sound_hears_prg_read(uint16_t addr) const override {
    return sound.mmc5 && sound.mmc5->sound_hears_prg_read(addr);
  }
  std::string_view type_name() const override { return kTypeName; }

  template <class V>
  void fields(V& v) {
    NsfPlayer::fields(v);
    v("sound", sound);
  }
};
