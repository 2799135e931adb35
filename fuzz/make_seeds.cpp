// Writes the seed corpora of the fuzz targets into a folder, one subfolder per target, made from
// the shared test ROMs (and from our own archive fixture):
//   image/    the ROMs as they are, and the seed images with rewritten headers
//   archive/  two ROMs zipped with every method the reader knows, and archives it must refuse
//   state/    each seed image's state after 1, 30 and 120 frames
//   input/    input scripts, good and bad
// usage: varn_fuzz_seeds OUT_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bus/console.h"
#include "persist/state_file.h"
#include "quiet_stdout.h"
#include "seed_images.h"
#include "state/byte_io.h"
#include "zip_writer.h"

namespace {

namespace fs = std::filesystem;

void put(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void image_seeds(const std::string& rom_dir, const std::vector<SeedImage>& seeds,
                 const fs::path& out) {
  if (!rom_dir.empty() && fs::is_directory(rom_dir)) {
    for (const auto& entry : fs::recursive_directory_iterator(rom_dir)) {
      std::string ext = entry.path().extension().string();
      if (ext != ".nes" && ext != ".NES") continue;
      std::string name = fs::relative(entry.path(), rom_dir).string();
      for (char& c : name) c = c == '/' ? '_' : c;
      put(out / name, read_file(entry.path()));
    }
  }
  for (const SeedImage& seed : seeds) put(out / (seed.name + ".nes"), seed.bytes);
}

void archive_seeds(const std::vector<SeedImage>& seeds, const fs::path& out) {
  ZipBuilder zip;
  const Bytes text = {'r', 'e', 'a', 'd', ' ', 'm', 'e', '\n'};
  // Two small ROMs (of two boards, when the shared ROMs are there): every execution of the
  // archive target decompresses its whole entry.
  int archived = 0;
  for (const SeedImage& seed : seeds) {
    if (seed.bytes.size() > (size_t{64} << 10)) continue;
    if (archived++ == 2) break;
    const std::string entry = seed.name + ".nes";
    for (uint16_t method : {0, 8, 12, 93, 95}) {
      put(out / (seed.name + "-method" + std::to_string(method) + ".zip"),
          zip.build({entry_with_method(entry, method, seed.bytes)}));
    }
    for (bool end_marker : {false, true}) {
      put(out / (seed.name + "-lzma" + (end_marker ? "-eos" : "") + ".zip"),
          zip.build({lzma_entry_named(entry, seed.bytes, end_marker)}));
    }
    put(out / (seed.name + "-zip64.zip"),
        zip.build({entry_with_method(entry, 8, seed.bytes), stored_entry("b.txt", text)},
                  ZipLayout{.zip64 = true, .comment = "comment"}));
    put(out / (seed.name + "-text-first.zip"),
        zip.build({stored_entry("readme.txt", text), entry_with_method(entry, 0, seed.bytes)}));
    TestEntry encrypted = entry_with_method(entry, 8, seed.bytes);
    encrypted.flags |= 1;
    put(out / (seed.name + "-encrypted.zip"), zip.build({encrypted}));
  }
  put(out / "empty.zip", zip.build({}));
  put(out / "deflate64.zip", read_file(VARN_FUZZ_DEFLATE64_ZIP));
}

void state_seeds(const std::vector<SeedImage>& seeds, const fs::path& out) {
  for (const SeedImage& seed : seeds) {
    auto created = Cpu::create(seed.bytes);
    if (!created) continue;
    Cpu& cpu = created.value();
    int frame = 0;
    for (int at : {1, 30, 120}) {
      while (frame < at && !cpu.run_until_frame()) {
        cpu.take_samples();
        ++frame;
      }
      MemorySink sink;
      if (auto failure = write_state(cpu, sink)) throw std::runtime_error(*failure);
      put(out / (seed.name + "-frame" + std::to_string(at) + ".vrnst"), sink.bytes());
    }
  }
}

void input_seeds(const fs::path& out) {
  const char* scripts[] = {
      "0 A\n30 S\n32 -\n",
      "# comment\n\n10\tABsSUDLR\r\n20 -\r\n",
      "  5 UD  \n5 LR\n18446744073709551615 A\n",
      "3 A\n2 B\n",
      "7 X\n",
      "12\n",
  };
  int n = 0;
  for (const char* script : scripts) {
    std::string text = script;
    put(out / ("script" + std::to_string(n++) + ".txt"), Bytes(text.begin(), text.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  quiet_stdout();
  const fs::path out = argv[1];
  const std::string rom_dir = test_rom_dir();
  if (rom_dir.empty() || !fs::is_directory(rom_dir)) {
    std::fprintf(
        stderr,
        "test ROMs not found (set VARN_TESTROMS_DIR); seeds from the built-in image only\n");
  }
  try {
    for (const char* target : {"image", "archive", "state", "input"}) {
      fs::remove_all(out / target);
      fs::create_directories(out / target);
    }
    const std::vector<SeedImage> seeds = seed_images(rom_dir);
    image_seeds(rom_dir, seeds, out / "image");
    archive_seeds(seeds, out / "archive");
    state_seeds(seeds, out / "state");
    input_seeds(out / "input");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
