#include "apu/filter_chain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// As flush_tiny for the float states: anything below about -400 dB is silence.
double flush(double v) {
  return (v < 1e-20 && v > -1e-20) ? 0.0 : v;
}

// Below this many cycles the per-cycle form costs less than entering and leaving the modes.
constexpr uint64_t kShortStretch = 4;

// A basis whose entries grow past this would lose the precision the closed form is for.
constexpr double kMaxBasisEntry = 1e6;

}  // namespace

bool FilterChain::load(const HighPassFilter& hp0, const HighPassFilter& hp1,
                       const LowPassFilter& lp, const LowPassFilter& quality) {
  const std::array<float, 4> alphas = {hp0.alpha, hp1.alpha, lp.alpha, quality.alpha};
  if (!basis_.usable || alphas != basis_.alphas) build_basis(alphas);
  if (!basis_.usable) return false;
  s_ = {hp0.previous_output, hp0.delta, hp0.previous_input,
        hp1.previous_output, hp1.delta, hp1.previous_input,
        lp.previous_output,  lp.delta,  quality.previous_output,
        quality.delta};
  // A high-pass input that did not change on the last cycle means the input has held for two
  // cycles: the other fields then follow from the previous outputs (up to their rounding).
  input_ = s_.i0;
  same_input_ = s_.d0 == 0.0 ? 2 : 0;
  return true;
}

void FilterChain::store(HighPassFilter& hp0, HighPassFilter& hp1, LowPassFilter& lp,
                        LowPassFilter& quality) const {
  hp0.previous_output = float(s_.p0);
  hp0.delta = float(s_.d0);
  hp0.previous_input = float(s_.i0);
  hp1.previous_output = float(s_.p1);
  hp1.delta = float(s_.d1);
  hp1.previous_input = float(s_.i1);
  lp.previous_output = float(s_.p2);
  lp.delta = float(s_.d2);
  quality.previous_output = float(s_.p3);
  quality.delta = float(s_.d3);
}

void FilterChain::build_basis(const std::array<float, 4>& alphas) {
  Basis& b = basis_;
  b.alphas = alphas;
  b.usable = false;
  const double a0 = alphas[0], a1 = alphas[1], b2 = alphas[2], b3 = alphas[3];
  b.alpha = {a0, a1, b2, b3};
  b.pole = {a0, a1, 1.0 - b2, 1.0 - b3};
  for (double pole : b.pole) {
    if (!(pole > 0.0 && pole < 1.0)) return;
  }

  // One settled cycle maps the previous outputs p to the current ones: u = a0 p0 (no input
  // change), v = a1 (p1 + u - p0), w = p2 + b2 (v - p2), q = p3 + b3 (w - p3).
  double step[4][4] = {};
  step[0][0] = a0;
  step[1][0] = a1 * (a0 - 1.0);
  step[1][1] = a1;
  for (int c = 0; c < 2; ++c) step[2][c] = b2 * step[1][c];
  step[2][2] = 1.0 - b2;
  for (int c = 0; c < 3; ++c) step[3][c] = b3 * step[2][c];
  step[3][3] = 1.0 - b3;

  // Eigenvectors by forward substitution (column i belongs to pole i), then their inverse.
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 4; ++r) b.modes[r][i] = r == i ? 1.0 : 0.0;
    for (int r = i + 1; r < 4; ++r) {
      double sum = 0.0;
      for (int c = i; c < r; ++c) sum += step[r][c] * b.modes[c][i];
      b.modes[r][i] = sum / (b.pole[i] - step[r][r]);
    }
  }
  for (int i = 0; i < 4; ++i) {
    for (int r = 0; r < 4; ++r) b.inverse[r][i] = r == i ? 1.0 : 0.0;
    for (int r = i + 1; r < 4; ++r) {
      double sum = 0.0;
      for (int c = i; c < r; ++c) sum += b.modes[r][c] * b.inverse[c][i];
      b.inverse[r][i] = -sum;
    }
  }
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      if (!(std::fabs(b.modes[r][c]) <= kMaxBasisEntry &&
            std::fabs(b.inverse[r][c]) <= kMaxBasisEntry))
        return;
    }
  }
  for (int i = 0; i < 4; ++i) {
    b.output[i] = b.modes[3][i] * b.pole[i];
    for (int k = 0; k < kPowers; ++k) b.powers[i][k] = std::pow(b.pole[i], k);
  }
  State rise{};
  b.ramp_state[0] = rise;
  for (int k = 0; k < kRampCycles; ++k) {
    b.ramp_output[size_t(k)] = FilterChain::step(rise, b.alpha, double(k));
    b.ramp_state[size_t(k) + 1] = rise;
  }
  b.usable = true;
}

// The float filters' steps, in the same order.
double FilterChain::step(State& s, const std::array<double, 4>& alpha, double x) {
  s.p0 = alpha[0] * (s.p0 + s.d0);
  s.d0 = x - s.i0;
  s.i0 = x;
  const double u = alpha[0] * (s.p0 + s.d0);
  s.p1 = alpha[1] * (s.p1 + s.d1);
  s.d1 = u - s.i1;
  s.i1 = u;
  const double v = alpha[1] * (s.p1 + s.d1);
  s.p2 = s.p2 + alpha[2] * s.d2;
  s.d2 = v - s.p2;
  const double w = s.p2 + alpha[2] * s.d2;
  s.p3 = s.p3 + alpha[3] * s.d3;
  s.d3 = w - s.p3;
  return s.p3 + alpha[3] * s.d3;
}

void FilterChain::flush_tiny_state() {
  for (double* v : {&s_.p0, &s_.d0, &s_.i0, &s_.p1, &s_.d1, &s_.i1, &s_.p2, &s_.d2, &s_.p3, &s_.d3})
    *v = flush(*v);
}

void FilterChain::step_cycle(double x, SampleClock& clock, std::vector<float>& out) {
  if (x != input_) {
    input_ = x;
    same_input_ = 0;
  }
  const double q = step(x);
  if (clock.tick()) {
    out.push_back(float(q));
    flush_tiny_state();
  }
  if (same_input_ < 2) ++same_input_;
}

void FilterChain::run(uint64_t cycles, double x, SampleClock& clock, std::vector<float>& out) {
  if (x != input_) {
    input_ = x;
    same_input_ = 0;
  }
  while (cycles != 0 && (same_input_ < 2 || cycles < kShortStretch)) {
    const double q = step(x);
    if (clock.tick()) {
      out.push_back(float(q));
      flush_tiny_state();
    }
    if (same_input_ < 2) ++same_input_;
    --cycles;
  }
  if (cycles != 0) run_settled(cycles, x, clock, out);
}

void FilterChain::run_ramp(uint64_t cycles, double x, double slope, SampleClock& clock,
                           std::vector<float>& out) {
  if (cycles > uint64_t(kRampCycles)) {
    for (uint64_t k = 0; k < cycles; ++k) step_cycle(x + double(k) * slope, clock, out);
    return;
  }
  // In parts that end on the cycle that emits, so that the rise's share of a sample is the
  // table's output on a part's last cycle.
  for (uint64_t done = 0; done < cycles;) {
    const uint64_t part = std::min(cycles - done, clock.cycles_before_sample() + 1);
    const double start = x + double(done) * slope;
    const size_t emitted = out.size();
    run(part, start, clock, out);
    const State& rise = basis_.ramp_state[part];
    for (auto [field, add] : {std::pair{&s_.p0, rise.p0},
                              {&s_.d0, rise.d0},
                              {&s_.i0, rise.i0},
                              {&s_.p1, rise.p1},
                              {&s_.d1, rise.d1},
                              {&s_.i1, rise.i1},
                              {&s_.p2, rise.p2},
                              {&s_.d2, rise.d2},
                              {&s_.p3, rise.p3},
                              {&s_.d3, rise.d3}})
      *field += slope * add;
    if (out.size() != emitted)
      out.back() = float(double(out.back()) + slope * basis_.ramp_output[part - 1]);
    // The last input was the ramp's, and the one before it differed.
    if (part >= 2) {
      input_ = start + double(part - 1) * slope;
      same_input_ = 1;
    }
    done += part;
  }
}

void FilterChain::advance(std::array<double, 4>& z, uint64_t cycles) const {
  if (cycles < kPowers) {
    for (int i = 0; i < 4; ++i) z[i] *= basis_.powers[i][cycles];
  } else {
    for (int i = 0; i < 4; ++i) z[i] *= std::pow(basis_.pole[i], double(cycles));
  }
}

void FilterChain::run_settled(uint64_t cycles, double x, SampleClock& clock,
                              std::vector<float>& out) {
  const Basis& b = basis_;
  std::array<double, 4> p = {s_.p0, s_.p1, s_.p2, s_.p3};
  std::array<double, 4> z{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c <= r; ++c) z[r] += b.inverse[r][c] * p[c];
  }
  // Once every coordinate has been flushed to 0 the chain is silent and stays so.
  bool silent = z[0] == 0.0 && z[1] == 0.0 && z[2] == 0.0 && z[3] == 0.0;
  for (;;) {
    const uint64_t before = clock.cycles_before_sample();
    if (before >= cycles) {
      if (!silent) advance(z, cycles);
      clock.skip(cycles);
      break;
    }
    clock.skip(before);
    clock.tick();
    if (silent) {
      out.push_back(0.0f);
    } else {
      // The emitting cycle's output is the quality filter's value one cycle past its previous
      // output.
      advance(z, before + 1);
      out.push_back(
          float(b.output[0] * z[0] + b.output[1] * z[1] + b.output[2] * z[2] + b.output[3] * z[3]));
      for (double& m : z) m = flush(m);
      silent = z[0] == 0.0 && z[1] == 0.0 && z[2] == 0.0 && z[3] == 0.0;
    }
    cycles -= before + 1;
    if (cycles == 0) break;
  }
  // Back to the saved fields, which follow from the previous outputs once the input is settled.
  for (int r = 0; r < 4; ++r) {
    p[r] = 0.0;
    for (int c = 0; c <= r; ++c) p[r] += b.modes[r][c] * z[c];
  }
  const double u = b.alpha[0] * p[0];
  const double v = b.alpha[1] * (p[1] + u - p[0]);
  const double w = p[2] + b.alpha[2] * (v - p[2]);
  s_ = {p[0], 0.0, x, p[1], u - p[0], u, p[2], v - p[2], p[3], w - p[3]};
}
