// Writes the Deflate64 fixture's content to standard output (see tests/data/README.md).
#include <cstdio>

#include "deflate64_content.h"

int main() {
  auto bytes = deflate64_fixture_content();
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 1;
}
