// A save state's bytes, as the load key reads them: decode, check, load into a console of the
// game it was saved from (one of the seed images), run a frame, save again. What our own save
// writes must load again: anything else is a fault, and the target aborts.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"
#include "bus/state_check.h"
#include "persist/snapshot.h"
#include "persist/state_file.h"
#include "quiet_stdout.h"
#include "seed_images.h"
#include "state/byte_io.h"
#include "state_mutator.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// A never-run console per seed image, to find the image a state belongs to. Built once, on
// the first call (from LLVMFuzzerInitialize), and kept for the whole run.
struct KnownGame {
  std::vector<uint8_t> image;
  std::unique_ptr<Cpu> console;
};

const std::vector<KnownGame>& known_games() {
  static const std::vector<KnownGame> games = [] {
    std::vector<KnownGame> out;
    for (SeedImage& seed : seed_images(test_rom_dir())) {
      auto created = Cpu::create(seed.bytes);
      if (!created) continue;
      out.push_back({std::move(seed.bytes), std::make_unique<Cpu>(std::move(created).value())});
    }
    return out;
  }();
  return games;
}

const KnownGame* game_of(const Cpu& loaded) {
  for (const KnownGame& game : known_games()) {
    if (check_same_cartridge(*game.console, loaded).empty()) return &game;
  }
  return nullptr;
}

std::unique_ptr<Cpu> fresh_console(const KnownGame& game) {
  return std::make_unique<Cpu>(std::move(Cpu::create(game.image)).value());
}

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quiet_stdout();
  known_games();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemorySource probe({data, size});
  auto decoded = read_state(probe);
  // The memory decoder (snapshots, the libretro core's states) must give the stream decoder's
  // verdict, and below the same machine.
  const std::span<const uint8_t> bytes(data, size);
  auto in_memory = read_state(bytes);
  if (bool(decoded) != bool(in_memory) || (!decoded && decoded.error() != in_memory.error())) {
    fail("the memory and stream decoders disagree",
         (decoded ? std::string("loaded") : decoded.error()) + " / " +
             (in_memory ? std::string("loaded") : in_memory.error()));
  }
  if (!decoded) return 0;
  const KnownGame* game = game_of(*decoded.value());
  if (!game) return 0;

  // The front ends' road: the whole load, with its checks, into the running game.
  std::unique_ptr<Cpu> running = fresh_console(*game);
  MemorySource source({data, size});
  if (auto failure = load_state_from(*running, source)) {
    fail("a state that decoded and matched the game was refused", *failure);
  }
  // The snapshot road into another console of the game: the same machine.
  std::unique_ptr<Cpu> restored = fresh_console(*game);
  if (auto failure = restore_snapshot(*restored, bytes)) fail("a snapshot was refused", *failure);
  MemorySink loaded_bytes, restored_bytes;
  if (write_state(*running, loaded_bytes) || write_state(*restored, restored_bytes) ||
      loaded_bytes.bytes() != restored_bytes.bytes()) {
    fail("the snapshot road gave another machine than the load", "");
  }
  running->run_until_frame();
  running->take_samples();

  MemorySink resaved;
  if (auto failure = write_state(*running, resaved)) fail("re-saving failed", *failure);
  std::unique_ptr<Cpu> again = fresh_console(*game);
  MemorySource resaved_source(resaved.bytes());
  if (auto failure = load_state_from(*again, resaved_source)) {
    fail("a state saved by the emulator does not load again", *failure);
  }
  return 0;
}

// Half of the mutations rewrite one integer or one length of the encoding; the rest are
// libFuzzer's own byte-level ones.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size,
                                          unsigned seed) {
  if (seed % 2 == 0) {
    if (size_t n = mutate_state_atom(data, size, max_size, seed / 2)) return n;
  }
  return LLVMFuzzerMutate(data, size, max_size);
}
