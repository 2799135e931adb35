#pragma once
// How loud each cartridge sound chip is in the console's mix, in one place. The figures are the
// levels measured on hardware for a full-scale tone of each chip against a full-volume APU pulse
// at the same pitch; every gain below turns one unit of a chip's own output into the APU's mix
// units so that the chip's test tone comes out at that ratio. The APU's pulse weighs 0.00752 per
// volume step, so a volume-15 pulse swings 0.1128. The expansion sound is an analogue sum after
// the APU's own mixer, so every gain is linear. (The VRC6 and MMC5 sum through an inverting
// amplifier on the cartridge; that polarity is not heard and is not modelled: every chip adds.)
#include <cstdint>

namespace expansion_mix {

// One volume step of an APU pulse, and the swing of a volume-15 pulse.
inline constexpr float kApuPulseStep = 0.00752f;
inline constexpr float kApuPulseSwing = 15 * kApuPulseStep;
// One step of the APU's delta-modulation DAC.
inline constexpr float kApuDmcStep = 0.00335f;

// Amplitude ratios of the levels used below: 10^(dB / 20).
inline constexpr float kPlus11Db = 3.5481339f;
inline constexpr float kMinus1Point3Db = 0.8609938f;

// VRC6: a volume-15 pulse equals the APU's (0 dB). Per DAC step of its three channels.
inline constexpr float kVrc6Step = kApuPulseStep;
// MMC5: its pulses equal the APU's (0 dB); its 8-bit PCM DAC steps as the APU's DMC does, so its
// full swing is twice the DMC's.
inline constexpr float kMmc5PulseStep = kApuPulseStep;
inline constexpr float kMmc5PcmStep = kApuDmcStep;
// Namco 163: a 16-step square at volume 15 in one-channel mode (+105 to -120, a swing of 225)
// is +11 to +19.5 dB over the APU pulse, by the cartridge's resistor. NES 2.0 submappers 3, 4 and
// 5 name the three groups measured (11-13, 16-17 and 18-19.5 dB; the middle of each is used);
// any other submapper (0: not known) gets +11 dB, the level of most cartridges.
inline constexpr float kN163Step = kPlus11Db * kApuPulseSwing / 225.0f;
inline constexpr float n163_step(uint8_t submapper) {
  switch (submapper) {
    case 3: return 3.9810717f * kApuPulseSwing / 225.0f;  // +12 dB
    case 4: return 6.6834392f * kApuPulseSwing / 225.0f;  // +16.5 dB
    case 5: return 8.6596432f * kApuPulseSwing / 225.0f;  // +18.75 dB
    default: return kN163Step;
  }
}
// Sunsoft 5B: a square at volume 12 (0.355 of a volume-15 channel on its logarithmic DAC) is
// -1.3 dB against the APU pulse. Per unit of the DAC table, where volume 15 is 1.0.
inline constexpr float kSunsoft5BUnit = kMinus1Point3Db * kApuPulseSwing / 0.355f;
// VRC7: its "pseudo-square" test patch (modulator x2 at -24 dB, feedback 7, carrier x1, full
// volume) is +11 dB over the APU pulse, measured as RMS. The FM tone has no closed-form level:
// the sum of its channel outputs (each -256 to +256) was measured on this FM model at an RMS of
// kVrc7TestToneRms units, against the APU square's RMS of half its swing.
inline constexpr float kVrc7TestToneRms = 233.0f;
inline constexpr float kVrc7Step = kPlus11Db * (kApuPulseSwing / 2) / kVrc7TestToneRms;

}  // namespace expansion_mix
