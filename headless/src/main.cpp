// varn-headless: runs the emulation core without a window, for tests, benchmarks, screenshots
// and scripted play.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "image_files.h"
#include "input_script.h"
#include "options.h"
#include "runner.h"

int main(int argc, char** argv) {
  auto parsed =
      parse_options(std::span<const char* const>(argv + 1, size_t(argc > 0 ? argc - 1 : 0)));
  if (!parsed) {
    std::cerr << "varn-headless: " << parsed.error() << "\n" << kUsage;
    return kExitUsage;
  }
  const Options& options = parsed.value();
  if (options.help) {
    std::cout << kUsage;
    return kExitOk;
  }
  return run_headless(options);
}
