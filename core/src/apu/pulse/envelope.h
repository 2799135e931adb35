#pragma once
#include <cstdint>

#include "common/fields.h"

enum class EnvelopeMode : uint8_t { OneShot = 0, Loop = 1 };
enum class VolumeMode : uint8_t { Envelope = 0, Constant = 1 };

constexpr VariantNames<EnvelopeMode, 2> variant_names(EnvelopeMode) {
  return {"OneShot", "Loop"};
}
constexpr VariantNames<VolumeMode, 2> variant_names(VolumeMode) {
  return {"Envelope", "Constant"};
}

// The volume unit of the pulse and noise channels: either a constant volume or a decay from 15
// to 0, one step per (level + 1) quarter-frame clocks.
struct Envelope {
  bool start = false;          // set by a write to the channel's fourth register
  uint8_t level = 0;           // register bits 0-3: constant volume and decay divider period
  uint8_t envelope_count = 0;  // the decay divider's counter
  uint8_t decay_count = 0;     // the decaying volume, 15 down to 0
  EnvelopeMode envelope_mode = EnvelopeMode::OneShot;
  VolumeMode volume_mode = VolumeMode::Envelope;

  // The first control register's low six bits: bit 5 loop, bit 4 constant volume, bits 0-3 level.
  void write_control(uint8_t value) {
    envelope_mode = (value & 0x20) ? EnvelopeMode::Loop : EnvelopeMode::OneShot;
    volume_mode = (value & 0x10) ? VolumeMode::Constant : VolumeMode::Envelope;
    level = value & 0x0F;
  }

  void clock() {
    if (start) {
      start = false;
      decay_count = 15;
      envelope_count = level;
    } else if (envelope_count > 0) {
      --envelope_count;
    } else {
      envelope_count = level;
      if (decay_count > 0) {
        --decay_count;
      } else if (envelope_mode == EnvelopeMode::Loop) {
        decay_count = 15;
      }
    }
  }

  uint8_t output() const { return volume_mode == VolumeMode::Constant ? level : decay_count; }

  template <class V>
  void fields(V& v) {
    v("start", start);
    v("level", level);
    v("envelope_count", envelope_count);
    v("decay_count", decay_count);
    v("envelope_mode", envelope_mode);
    v("volume_mode", volume_mode);
  }
  friend bool operator==(const Envelope&, const Envelope&) = default;
};
