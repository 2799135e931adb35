#pragma once
#include <cstdio>

// Every image the console opens is reported on standard output ("Loaded NES ROM: ..."); at
// thousands of images a second that report is the fuzzers' main cost. libFuzzer itself writes to
// standard error.
inline void quiet_stdout() {
  if (!std::freopen("/dev/null", "w", stdout)) std::perror("/dev/null");
}
