#pragma once
#include <cstdint>
#include <vector>

#include "apu/dmc.h"
#include "apu/filter_chain.h"
#include "apu/filters.h"
#include "apu/frame_sequencer.h"
#include "apu/noise.h"
#include "apu/pulse/pulse.h"
#include "apu/triangle/triangle.h"
#include "cart/cart.h"
#include "cart/timing.h"
#include "common/presence.h"
#include "common/state_check.h"

// The sound generator: five channels, the frame sequencer and its interrupt, the mix with the
// cartridge's expansion sound, four filters and the resampling to 44,100 samples per second.
// The bus calls tick once per CPU cycle and forwards $4000-$4013, $4015 and $4017.
struct Apu {
  Timing timing = Timing::Ntsc;  // selects the frame sequencer table
  Pulse pulse1;
  Pulse pulse2;
  Triangle triangle;
  Noise noise;
  Dmc dmc;
  FrameMode frame_mode = FrameMode::Step4;
  uint8_t frame_write_delay = 0;  // CPU cycles until a $4017 write takes effect; 0 = none
  uint8_t frame_tmp = 0;          // the value last written to $4017
  bool irq_disabled = false;      // $4017 bit 6
  Presence frame_irq_flag;
  std::vector<float> samples;  // output not yet taken
  float cycles_per_sample = 0.0f;
  float sample_cycles = 0.0f;        // CPU cycles counted towards the next sample
  LowPassFilter low_pass_filter;     // 14 kHz
  HighPassFilter high_pass_filter0;  // 90 Hz
  HighPassFilter high_pass_filter1;  // 440 Hz
  LowPassFilter quality_filter;      // 17,640 Hz, applied last
  uint64_t cycles = 0;               // CPU cycles since the frame sequencer last restarted

  // Not saved: the cartridge whose board adds expansion sound; re-pointed after a state load.
  Cart* cart = nullptr;

  // Power-up. A null cartridge (a state being rebuilt) contributes no expansion sound.
  explicit Apu(Cart* cart = nullptr, CartTiming cart_timing = CartTiming::Unknown);
  // Links the cartridge (after a state load) and notes whether its board makes sound and when
  // the frame sequencer acts next.
  void attach(Cart* cart);

  // addr is $4000-$4013, $4015 or $4017; $4009, $400D and anything else are ignored.
  void write_register(uint16_t addr, uint8_t value);
  // The $4015 byte. Reading it acknowledges the frame interrupt (not the DMC one).
  uint8_t read_status();
  bool irq_level() const { return frame_irq_flag.is_present() || dmc.irq_flag.is_present(); }
  // One CPU cycle, every step as the chip takes it: the reference for run(). The board's sound
  // is part of the cycle: its output is taken with the channels' and it steps after them.
  void tick();
  // The next n CPU cycles, in whole stretches between the cycles on which a channel's output,
  // the frame sequencer, the DMC or the board's sound changes (apu_run.cpp). The result is
  // tick()'s, except that the filters run in double precision and their saved states are
  // rounded at the end. A single cycle is tick() itself.
  void run(uint64_t n);
  // How many cycles, counted from the next one, may run before the CPU could see a change: the
  // next frame-sequencer action (its interrupt flag), the landing of a $4017 write, the next
  // step of an active DMC that starts an output cycle (which may empty its buffer and ask for a
  // fetch). At least 1; an early answer only costs one more look.
  uint64_t cycles_until_event() const;
  // The console's reset button.
  void reset();
  // Not saved: with `on` a $4017 write waits so that the frame sequencer restarts on the phase
  // of the APU clock it ran on (the hardware's rule), instead of turning it over (the default).
  void set_fixed_phase(bool on) { fixed_phase_ = on; }
  // Refuses loaded counters and sample timing the cycle path cannot run with.
  void validate(StateCheck& check) const;
  // Hands over the samples made so far and leaves an empty list with room for one frame's worth.
  std::vector<float> take_samples();

  template <class V>
  void fields(V& v) {
    v("timing", timing);
    v("pulse1", pulse1);
    v("pulse2", pulse2);
    v("triangle", triangle);
    v("noise", noise);
    v("dmc", dmc);
    v("frame_mode", frame_mode);
    v("frame_write_delay", frame_write_delay);
    v("frame_tmp", frame_tmp);
    v("irq_disabled", irq_disabled);
    v("frame_irq_flag", frame_irq_flag);
    v("samples", samples);
    v("cycles_per_sample", cycles_per_sample);
    v("sample_cycles", sample_cycles);
    v("low_pass_filter", low_pass_filter);
    v("high_pass_filter0", high_pass_filter0);
    v("high_pass_filter1", high_pass_filter1);
    v("quality_filter", quality_filter);
    v("cycles", cycles);
  }

 private:
  // Room for one frame's samples, so the list never grows while a frame runs: about 735 on NTSC
  // and 882 on PAL timing (a room of only 800 would make every PAL frame reallocate), plus the
  // few cycles a frame can overrun.
  static constexpr size_t kSampleReserve = 1024;

  void write_status(uint8_t value);
  // The weighted sum of the five channel levels.
  float mix_channels() const;
  void refresh_mix() {
    if (!channel_mix_stale_) return;
    channel_mix_ = mix_channels();
    channel_mix_stale_ = false;
  }
  // Runs the mix through the four filters; the result is quality_filter.output().
  void filter(float s);
  // A cycle's work after its sample: the channel timers, the frame sequencer, a pending $4017
  // write and the cycle count.
  void step_channels();
  // Stretches (apu_run.cpp). Cycles before the next one on which the frame sequencer acts or a
  // $4017 write lands.
  uint64_t cycles_before_sequencer() const;
  // Cycles before the next one whose step_channels() may change more than counters.
  uint64_t cycles_before_channel_event() const;
  // step_channels() for that many cycles at once.
  void advance_channels(uint64_t cycles);
  // Frame sequencer (frame_sequencer.cpp).
  void write_frame_counter(uint8_t value);
  // Each returns true when it clocked anything that can change a channel's level. Most cycles
  // have neither a sequencer event nor a pending $4017 write, which the inline checks answer.
  bool step_frame_sequencer() { return cycles >= next_frame_event_ && frame_sequencer_event(); }
  bool apply_pending_frame_write() {
    return frame_write_delay != 0 && --frame_write_delay == 0 && apply_frame_write();
  }
  bool frame_sequencer_event();
  // Sets next_frame_event_ from the current count: after a restart and after a state load.
  void find_next_frame_event();
  bool apply_frame_write();
  void quarter_frame();
  void half_frame();

  // Not saved. The channel levels change only when a timer steps, the frame sequencer clocks or
  // a register is written, so their mix is recomputed only then.
  // The frame sequencer does nothing before this cycle. It follows from the saved fields alone,
  // so a loaded console schedules its catch-up exactly as the one that saved it.
  uint64_t next_frame_event_ = 0;
  float channel_mix_ = 0.0f;
  bool channel_mix_stale_ = true;
  bool fixed_phase_ = false;  // set_fixed_phase
  // The board whose expansion sound joins the mix and is run with the channels, or null.
  Mapper* sound_board_ = nullptr;
  FilterChain filter_chain_;  // run()'s working copy of the four filters
};
