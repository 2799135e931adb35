// Measures a stretch of a mono float WAV as written by varn-headless --audio, for tests that check
// what a sound channel plays: its pitch (from rising crossings of the stretch's mean), the share of
// samples above the mean (a pulse's duty, blurred by the output filters), its level, and how much
// steeper its steepest fall is than its steepest rise (a rising ramp that drops back at once, like
// a sawtooth, falls several times faster than it climbs; a pulse falls as fast as it rises). For
// a signal that repeats without being a tone (short-mode noise crosses its mean many times per
// period) --expect-repeat finds the repeat rate from the signal's autocorrelation instead.
// --expect-db compares the stretch's RMS level with that of a reference stretch of the same file
// (one chip's tone against another's); --same-as compares it with the equally long stretch that
// starts at another time, which must have the same level and, allowing a shift of up to a
// millisecond,
// the same shape (two renderings of one note).
//
// usage: audio_probe FILE.wav --from SECONDS --to SECONDS
//          [--expect-freq HZ [--tolerance PERCENT]] [--expect-repeat HZ [--tolerance PERCENT]]
//          [--expect-duty SHARE [--duty-tolerance D]] [--expect-silent] [--expect-sound]
//          [--expect-ramp] [--reference-from S --reference-to S --expect-db DB]
//          [--same-as SECONDS] [--db-tolerance DB]
// Prints "freq=... duty=... peak_to_peak=... rms=... fall_to_rise=..." (and "repeat=...",
// "db=..." or "same_as_db=... correlation=..." when asked) and exits 1 when an expectation
// fails, 2 on bad arguments or an unreadable file.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr double kSilentPeakToPeak = 1e-4;
// A ramp's one-sample drop must be at least this many times its largest one-sample climb.
constexpr double kRampFallToRise = 3.0;
// Two renderings of one sound: their normalized correlation at the best shift of up to
// kSameShift samples (a millisecond) is at least kSameCorrelation.
constexpr double kSameCorrelation = 0.99;
constexpr long kSameShift = 48;

struct Args {
  std::string path;
  double from = 0, to = 0;
  std::optional<double> freq, repeat, duty, db, reference_from, reference_to, same_as;
  double tolerance = 2.0, duty_tolerance = 0.05, db_tolerance = 1.0;
  bool silent = false, sound = false, ramp = false;
};

struct Wav {
  uint32_t rate = 0;
  std::vector<float> samples;
};

uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

// Reads the RIFF chunks until "data"; only 32-bit float mono is accepted.
std::optional<Wav> read_wav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), {});
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0)
    return std::nullopt;
  Wav wav;
  for (size_t at = 12; at + 8 <= b.size();) {
    uint32_t size = le(b, at + 4, 4);
    size_t body = at + 8;
    if (size > b.size() - body) return std::nullopt;
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
      if (le(b, body, 2) != 3 || le(b, body + 2, 2) != 1 || le(b, body + 14, 2) != 32)
        return std::nullopt;
      wav.rate = le(b, body + 4, 4);
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      wav.samples.resize(size / 4);
      std::memcpy(wav.samples.data(), &b[body], wav.samples.size() * 4);
      return wav.rate ? std::optional<Wav>(wav) : std::nullopt;
    }
    at = body + size + (size & 1);
  }
  return std::nullopt;
}

bool parse(int argc, char** argv, Args& a) {
  if (argc < 2) return false;
  a.path = argv[1];
  for (int i = 2; i < argc; ++i) {
    std::string k = argv[i];
    auto value = [&]() -> std::optional<double> {
      if (i + 1 >= argc) return std::nullopt;
      char* end = nullptr;
      double v = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != 0) return std::nullopt;
      return v;
    };
    std::optional<double> v;
    if (k == "--expect-silent") {
      a.silent = true;
      continue;
    }
    if (k == "--expect-sound") {
      a.sound = true;
      continue;
    }
    if (k == "--expect-ramp") {
      a.ramp = true;
      continue;
    }
    if (!(v = value())) return false;
    if (k == "--from")
      a.from = *v;
    else if (k == "--to")
      a.to = *v;
    else if (k == "--expect-freq")
      a.freq = v;
    else if (k == "--expect-repeat")
      a.repeat = v;
    else if (k == "--tolerance")
      a.tolerance = *v;
    else if (k == "--expect-duty")
      a.duty = v;
    else if (k == "--duty-tolerance")
      a.duty_tolerance = *v;
    else if (k == "--expect-db")
      a.db = v;
    else if (k == "--reference-from")
      a.reference_from = v;
    else if (k == "--reference-to")
      a.reference_to = v;
    else if (k == "--same-as")
      a.same_as = v;
    else if (k == "--db-tolerance")
      a.db_tolerance = *v;
    else
      return false;
  }
  if (a.db && !(a.reference_from && a.reference_to && *a.reference_to > *a.reference_from))
    return false;
  return a.to > a.from;
}

struct Measure {
  double freq = 0, duty = 0, peak_to_peak = 0, rms = 0;
  double fall_to_rise = 0;  // steepest one-sample fall over steepest one-sample rise
};

Measure measure(const std::vector<float>& s, double rate) {
  Measure m;
  if (s.empty()) return m;
  double mean = 0, lo = s[0], hi = s[0];
  for (float x : s) mean += x, lo = std::fmin(lo, x), hi = std::fmax(hi, x);
  mean /= double(s.size());
  m.peak_to_peak = hi - lo;
  size_t above = 0;
  double sq = 0;
  for (float x : s) above += x > mean, sq += (x - mean) * (x - mean);
  m.duty = double(above) / double(s.size());
  m.rms = std::sqrt(sq / double(s.size()));
  // Rising crossings with a hysteresis of a tenth of the swing, timed by linear interpolation.
  double band = m.peak_to_peak * 0.1;
  bool low = s[0] < mean - band;
  std::vector<double> rises;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] < mean - band) low = true;
    if (low && s[i] >= mean && s[i - 1] < mean) {
      double frac = (mean - s[i - 1]) / (s[i] - s[i - 1]);
      rises.push_back((double(i - 1) + frac) / rate);
      low = false;
    }
  }
  if (rises.size() >= 2) m.freq = double(rises.size() - 1) / (rises.back() - rises.front());
  double max_rise = 0, max_fall = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    double step = double(s[i]) - double(s[i - 1]);
    max_rise = std::fmax(max_rise, step);
    max_fall = std::fmax(max_fall, -step);
  }
  if (max_rise > 0) m.fall_to_rise = max_fall / max_rise;
  return m;
}

// The rate at which the stretch repeats: the first lag (repeats from 5 kHz down to 20 Hz) where
// the normalized autocorrelation peaks above 0.7, refined between samples by a parabola; 0 when
// nothing repeats.
double repeat_rate(const std::vector<float>& s, double rate) {
  const size_t min_lag = size_t(rate / 5000) + 1, max_lag = size_t(rate / 20);
  if (s.size() < 2 * (max_lag + 1)) return 0;
  const size_t n = s.size() - max_lag - 1;
  auto corr = [&](size_t lag) {
    double xy = 0, xx = 0, yy = 0;
    for (size_t i = 0; i < n; ++i) {
      xy += double(s[i]) * s[i + lag];
      xx += double(s[i]) * s[i];
      yy += double(s[i + lag]) * s[i + lag];
    }
    return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
  };
  double before = corr(min_lag - 1), here = corr(min_lag);
  for (size_t lag = min_lag; lag < max_lag; ++lag) {
    const double after = corr(lag + 1);
    if (here >= 0.7 && here >= before && here >= after) {
      const double bend = before - 2 * here + after;
      return rate / (double(lag) + (bend != 0 ? 0.5 * (before - after) / bend : 0.0));
    }
    before = here, here = after;
  }
  return 0;
}

// The normalized correlation of two equally long stretches at the best shift of b against a.
double best_correlation(const std::vector<float>& a, const std::vector<float>& b) {
  double best = -1;
  for (long shift = -kSameShift; shift <= kSameShift; ++shift) {
    double ab = 0, aa = 0, bb = 0;
    for (long i = kSameShift; i + kSameShift < long(a.size()); ++i) {
      const double x = a[size_t(i)], y = b[size_t(i + shift)];
      ab += x * y, aa += x * x, bb += y * y;
    }
    if (aa > 0 && bb > 0) best = std::fmax(best, ab / std::sqrt(aa * bb));
  }
  return best;
}

double db_of(double rms, double reference) {
  return 20 * std::log10(rms / reference);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (!parse(argc, argv, a)) {
    std::fputs(
        "usage: audio_probe FILE.wav --from S --to S [--expect-freq HZ [--tolerance PCT]]\n"
        "       [--expect-repeat HZ [--tolerance PCT]] [--expect-duty SHARE [--duty-tolerance D]]\n"
        "       [--expect-silent] [--expect-sound] [--expect-ramp]\n"
        "       [--reference-from S --reference-to S --expect-db DB] [--same-as S]\n"
        "       [--db-tolerance DB]\n",
        stderr);
    return 2;
  }
  auto wav = read_wav(a.path);
  if (!wav) {
    std::fprintf(stderr, "%s: not a mono 32-bit float WAV\n", a.path.c_str());
    return 2;
  }
  // The samples from `from` to `to` seconds, or nothing when the file does not hold them.
  auto stretch = [&](double from, double to) -> std::optional<std::vector<float>> {
    const size_t first = size_t(from * wav->rate), last = size_t(to * wav->rate);
    if (last > wav->samples.size() || first >= last) {
      std::fprintf(stderr, "%s: holds %.3f s, the stretch %.3f-%.3f s is outside it\n",
                   a.path.c_str(), double(wav->samples.size()) / wav->rate, from, to);
      return std::nullopt;
    }
    return std::vector<float>(wav->samples.begin() + long(first),
                              wav->samples.begin() + long(last));
  };
  const auto found = stretch(a.from, a.to);
  if (!found) return 2;
  const std::vector<float>& part = *found;
  Measure m = measure(part, wav->rate);
  std::printf("freq=%.2f duty=%.3f peak_to_peak=%.6f rms=%.6f fall_to_rise=%.2f\n", m.freq, m.duty,
              m.peak_to_peak, m.rms, m.fall_to_rise);
  int status = 0;
  bool silent = m.peak_to_peak < kSilentPeakToPeak;
  if (a.silent && !silent) std::puts("expected silence"), status = 1;
  if (a.sound && silent) std::puts("expected sound, got silence"), status = 1;
  if (a.ramp && (silent || m.fall_to_rise < kRampFallToRise)) {
    std::printf("expected a rising ramp: falls at least %.1f times steeper than it rises\n",
                kRampFallToRise);
    status = 1;
  }
  if (a.freq && std::fabs(m.freq - *a.freq) > *a.freq * a.tolerance / 100.0) {
    std::printf("expected %.2f Hz within %.1f %%\n", *a.freq, a.tolerance);
    status = 1;
  }
  if (a.repeat) {
    const double repeat = repeat_rate(part, wav->rate);
    std::printf("repeat=%.2f\n", repeat);
    if (std::fabs(repeat - *a.repeat) > *a.repeat * a.tolerance / 100.0) {
      std::printf("expected a repeat at %.2f Hz within %.1f %%\n", *a.repeat, a.tolerance);
      status = 1;
    }
  }
  if (a.db) {
    const auto reference = stretch(*a.reference_from, *a.reference_to);
    if (!reference) return 2;
    const double db = db_of(m.rms, measure(*reference, wav->rate).rms);
    std::printf("db=%.2f\n", db);
    if (!(std::fabs(db - *a.db) <= a.db_tolerance)) {
      std::printf("expected %.2f dB against the reference within %.2f dB\n", *a.db, a.db_tolerance);
      status = 1;
    }
  }
  if (a.same_as) {
    // The same length, so that both stretches hold as many samples.
    const size_t first = size_t(*a.same_as * wav->rate);
    if (first + part.size() > wav->samples.size()) {
      std::fprintf(stderr, "%s: the stretch at %.3f s is outside it\n", a.path.c_str(), *a.same_as);
      return 2;
    }
    const std::vector<float> other(wav->samples.begin() + long(first),
                                   wav->samples.begin() + long(first + part.size()));
    const double db = db_of(measure(other, wav->rate).rms, m.rms);
    const double correlation = best_correlation(part, other);
    std::printf("same_as_db=%.3f correlation=%.4f\n", db, correlation);
    if (!(std::fabs(db) <= a.db_tolerance) || !(correlation >= kSameCorrelation)) {
      std::printf(
          "expected the stretch at %.3f s to match within %.2f dB and a correlation of %.2f\n",
          *a.same_as, a.db_tolerance, kSameCorrelation);
      status = 1;
    }
  }
  if (a.duty && std::fabs(m.duty - *a.duty) > a.duty_tolerance) {
    std::printf("expected duty %.3f within %.3f\n", *a.duty, a.duty_tolerance);
    status = 1;
  }
  return status;
}
