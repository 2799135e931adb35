// Times in-memory snapshots of a running console: encoding the whole machine into a reused
// buffer, and restoring the running console from it, as rewind and run-ahead do every few frames.
// Prints the median and minimum of each in microseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bus/console.h"
#include "persist/snapshot.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
  double median_us;
  double min_us;
};

template <class F>
Figures time_runs(int runs, F&& f) {
  std::vector<double> us;
  us.reserve(size_t(runs));
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    f();
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  std::sort(us.begin(), us.end());
  return {us[us.size() / 2], us.front()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: varn-snapshot-bench IMAGE [FRAMES] [RUNS]\n");
    return 2;
  }
  const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 2000;
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  auto created = Cpu::create(image);
  if (!created) {
    std::fprintf(stderr, "%s\n", created.error().c_str());
    return 2;
  }
  Cpu cpu = std::move(created).value();
  for (int i = 0; i < frames; ++i) {
    cpu.run_until_frame();
    cpu.take_samples();
  }

  Snapshot snapshot;
  std::string failure;
  const Figures encode = time_runs(runs, [&] {
    if (auto f = snapshot.take(cpu)) failure = *f;
  });
  const Figures restore = time_runs(runs, [&] {
    if (auto f = snapshot.restore(cpu)) failure = *f;
  });
  if (!failure.empty()) {
    std::fprintf(stderr, "%s\n", failure.c_str());
    return 1;
  }
  std::printf(
      "state_bytes=%zu encode_us_median=%.2f encode_us_min=%.2f restore_us_median=%.2f "
      "restore_us_min=%.2f\n",
      snapshot.bytes().size(), encode.median_us, encode.min_us, restore.median_us, restore.min_us);
  return 0;
}
