/*
 * Tags each message and passes its length explicitly, since a string_view need not end in a zero
 * byte.
 */
#include "host.h"

#include <cstdio>

void Host::log(retro_log_level level, std::string_view text) const {
  const int length = static_cast<int>(text.size());
  if (log_printf != nullptr) {
    log_printf(level, "[VARN] %.*s\n", length, text.data());
  } else {
    std::fprintf(stderr, "[VARN] %.*s\n", length, text.data());
  }
}
