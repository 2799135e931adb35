#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Helpers of the core's tests: the shared test ROMs, temporary folders, programs and pictures.

// The shared test-ROM folder, or "" when it is absent (the caller skips).
std::string testrom_folder();
// A ROM of the shared folder by its path inside it, or "" when it is not there.
std::string testrom(const std::string& relative);

// A fresh folder, removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs a shell command line; its exit status (-1 when it could not run or was killed).
int run_command(const std::string& command);
// Whether a program is on the PATH.
bool have_program(const std::string& name);
// Quotes a word for the shell.
std::string quoted(const std::string& word);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);
// A zip archive at `path` with one Deflate entry.
void write_zip(const std::string& path, const std::string& entry_name,
               const std::vector<uint8_t>& content);

// A PNG file as XRGB8888 words (red in bits 16-23), rows packed; empty on a read failure.
struct PngPicture {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
PngPicture read_png_xrgb(const std::string& path);

// Mono float samples of a WAV file written by varn-headless --audio.
std::vector<float> read_wav_f32(const std::string& path);

// The hash varn-headless prints for a picture, over the picture's words, for short messages.
uint64_t picture_hash(const std::vector<uint32_t>& pixels);

// What the build made: the core, varn-headless and the battery program ("" without cc65).
inline const std::string kCore = VARN_LIBRETRO_CORE;
inline const std::string kHeadless = VARN_HEADLESS;
inline const std::string kBatteryProgram = VARN_BATTERY_PADS_IMAGE;

#define REQUIRE_ROM(var, relative)                         \
  const std::string var = testrom(relative);               \
  if (var.empty())                                         \
  GTEST_SKIP() << "test ROM " << relative << " not found " \
               << "(VARN_TESTROMS_DIR names the folder)"

#define REQUIRE_BATTERY_PROGRAM()                                         \
  if (kBatteryProgram.empty())                                            \
  GTEST_SKIP() << "cc65 (ca65, ld65) not installed: the battery program " \
                  "was not assembled"
