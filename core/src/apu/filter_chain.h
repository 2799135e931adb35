#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "apu/filters.h"
#include "apu/sample_clock.h"

// The four output filters (two high-pass, two low-pass, in that order) taken across stretches of
// cycles whose input is constant (or moves along a line, run_ramp), in double precision.
//
// Once the input has stayed the same for two cycles, each filter's state follows from the four
// `previous_output` values alone, and one cycle maps them through a fixed lower-triangular
// matrix whose diagonal holds the four poles. In the matrix's eigenvector basis every coordinate
// just decays by its pole each cycle, so k cycles cost four multiplications by a pole to the
// k-th power, however long the stretch; the chain is only evaluated on the cycles that emit a
// sample. Input changes take two cycles in the plain per-cycle form.
//
// The saved float filter states stay the record between runs: load() reads them, store() writes
// them back rounded.
class FilterChain {
 public:
  // Reads the saved states. False when their coefficients allow no closed form (poles outside
  // (0, 1) or too close together); the caller then runs the float filters cycle by cycle.
  bool load(const HighPassFilter& hp0, const HighPassFilter& hp1, const LowPassFilter& lp,
            const LowPassFilter& quality);
  void store(HighPassFilter& hp0, HighPassFilter& hp1, LowPassFilter& lp,
             LowPassFilter& quality) const;

  // `cycles` cycles with input x; the clock decides which cycles append a sample to `out`.
  void run(uint64_t cycles, double x, SampleClock& clock, std::vector<float>& out);
  // `cycles` cycles whose input moves from x by `slope` a cycle. The chain is linear, so this is
  // run() with the constant input x plus slope times the chain's response to the input 0, 1,
  // 2, ... from silence, which is worked out once per basis; ramps longer than that table run
  // cycle by cycle.
  void run_ramp(uint64_t cycles, double x, double slope, SampleClock& clock,
                std::vector<float>& out);

 private:
  static constexpr int kPowers = 64;      // pole powers kept for stretches up to this long
  static constexpr int kRampCycles = 64;  // ramps up to this long in closed form

  // The saved fields of the chain, in double. p = previous_output, d = delta, i =
  // previous_input; 0 and 1 the high-pass filters, 2 the low-pass, 3 the quality filter.
  struct State {
    double p0, d0, i0, p1, d1, i1, p2, d2, p3, d3;
  };

  // What the coefficients give; rebuilt only when a loaded state brings other alphas.
  struct Basis {
    std::array<float, 4> alphas{};  // hp0, hp1, lp, quality, as saved
    std::array<double, 4> pole{};   // hp0, hp1: alpha; lp, quality: 1 - alpha
    std::array<double, 4> alpha{};
    // Unit lower-triangular: previous outputs = modes * coordinates, and its inverse.
    double modes[4][4] = {};
    double inverse[4][4] = {};
    std::array<double, 4> output{};  // the quality filter's output from the coordinates
    std::array<std::array<double, kPowers>, 4> powers{};
    // The response to the input k on cycle k from silence: the state after k cycles, and the
    // output on cycle k.
    std::array<State, kRampCycles + 1> ramp_state{};
    std::array<double, kRampCycles> ramp_output{};
    bool usable = false;
  };

  void build_basis(const std::array<float, 4>& alphas);
  // One cycle of `s` in the per-cycle form; returns the chain's output.
  static double step(State& s, const std::array<double, 4>& alpha, double x);
  double step(double x) { return step(s_, basis_.alpha, x); }
  // step() for a cycle of input x, with the sample it may emit and the count of cycles the
  // input has held.
  void step_cycle(double x, SampleClock& clock, std::vector<float>& out);
  // The rest of a stretch in the modal form: the input has been x for two cycles already.
  void run_settled(uint64_t cycles, double x, SampleClock& clock, std::vector<float>& out);
  void advance(std::array<double, 4>& z, uint64_t cycles) const;
  void flush_tiny_state();

  Basis basis_;
  State s_{};
  double input_ = 0.0;       // the input of the last cycle run
  unsigned same_input_ = 0;  // cycles in a row (up to 2) that input has been fed
};
