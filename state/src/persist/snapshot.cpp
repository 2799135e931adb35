/*
 * Ties in-memory snapshots to the save-state encoder and decoder; the running console is touched
 * only once the bytes have decoded and passed their check.
 */
#include "persist/snapshot.h"

#include "persist/state_file.h"
#include "state/byte_io.h"

std::optional<std::string> encode_snapshot(Cpu& cpu, std::vector<uint8_t>& out) {
  return write_state(cpu, out);
}

std::optional<std::string> restore_snapshot(Cpu& running, std::span<const uint8_t> bytes) {
  auto loaded = read_state(bytes);
  if (!loaded) return loaded.error();
  running.load_state(std::move(*loaded.value()));
  return std::nullopt;
}
