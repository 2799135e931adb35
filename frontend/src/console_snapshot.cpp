/*
 * Runs the save-state encoder and decoder against memory: writing goes through a sink over the
 * caller's vector, reading through a source over the caller's bytes.
 */
#include "console_snapshot.h"

#include "persist/state_file.h"
#include "state/byte_io.h"

namespace {

// Appends to a buffer the caller owns, so one buffer serves snapshot after snapshot.
class ReusedBufferSink final : public ByteSink {
 public:
  // clear() keeps the capacity, so a later snapshot of similar size needs no new allocation.
  explicit ReusedBufferSink(std::vector<std::uint8_t>& out) : out_(out) { out_.clear(); }
  void write(std::span<const std::uint8_t> bytes) override {
    out_.insert(out_.end(), bytes.begin(), bytes.end());
  }
  void finish() override {}

 private:
  std::vector<std::uint8_t>& out_;
};

}  // namespace

std::optional<std::string> write_snapshot(Cpu& cpu, std::vector<std::uint8_t>& out) {
  ReusedBufferSink sink(out);
  return write_state(cpu, sink);
}

std::optional<std::string> restore_snapshot(Cpu& running, std::span<const std::uint8_t> bytes) {
  MemorySource source(bytes);
  auto loaded = read_state(source);
  // Decoding ends before running is touched, so a bad snapshot changes nothing.
  if (!loaded) return loaded.error();
  running.load_state(std::move(*loaded.value()));
  return std::nullopt;
}
