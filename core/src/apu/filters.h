#pragma once

// First-order filters of the output chain, updated once per CPU cycle. The saved fields keep
// exactly these meanings: `previous_output` of the high-pass lags one step behind its result.

// A decaying filter state would otherwise settle on a subnormal float (alpha times the smallest
// subnormal rounds back to itself) and stay there through every silent stretch; arithmetic on
// subnormals is many times slower on common processors. Anything below 1e-20 (about -400 dB) is
// taken as silence. The APU flushes the filter states once per output sample, so a state spends
// at most one sample period in that range.
inline float flush_tiny(float v) {
  return (v < 1e-20f && v > -1e-20f) ? 0.0f : v;
}

// y[n] = alpha * (y[n-1] + x[n] - x[n-1])
struct HighPassFilter {
  float alpha = 0.0f;
  float previous_output = 0.0f;
  float previous_input = 0.0f;
  float delta = 0.0f;

  // rc: time constant in seconds; dt: seconds per CPU cycle.
  static HighPassFilter with_time_constant(float rc, float dt) {
    HighPassFilter f;
    f.alpha = rc / (dt + rc);
    return f;
  }

  float step(float x) {
    previous_output = alpha * (previous_output + delta);
    delta = x - previous_input;
    previous_input = x;
    return alpha * (previous_output + delta);
  }

  void flush_tiny_state() {
    previous_output = flush_tiny(previous_output);
    previous_input = flush_tiny(previous_input);
    delta = flush_tiny(delta);
  }

  template <class V>
  void fields(V& v) {
    v("alpha", alpha);
    v("previous_output", previous_output);
    v("previous_input", previous_input);
    v("delta", delta);
  }
  friend bool operator==(const HighPassFilter&, const HighPassFilter&) = default;
};

// y[n] = y[n-1] + alpha * (x[n] - y[n-1])
struct LowPassFilter {
  float alpha = 0.0f;
  float previous_output = 0.0f;
  float delta = 0.0f;

  static LowPassFilter with_time_constant(float rc, float dt) {
    LowPassFilter f;
    f.alpha = dt / (rc + dt);
    return f;
  }

  float step(float x) {
    advance(x);
    return output();
  }
  // step without its result, for the last filter of the chain whose result is only wanted on
  // the cycles that emit a sample; output() then gives the same value step would have returned.
  void advance(float x) {
    previous_output = previous_output + alpha * delta;
    delta = x - previous_output;
  }
  float output() const { return previous_output + alpha * delta; }

  void flush_tiny_state() {
    previous_output = flush_tiny(previous_output);
    delta = flush_tiny(delta);
  }

  template <class V>
  void fields(V& v) {
    v("alpha", alpha);
    v("previous_output", previous_output);
    v("delta", delta);
  }
  friend bool operator==(const LowPassFilter&, const LowPassFilter&) = default;
};
