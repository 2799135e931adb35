#include "screenshot_file.h"

#include <cstdint>
#include <filesystem>

#include "persist/file_names.h"
#include "persist/png_file.h"

namespace {

// Enough for a burst of F12 presses; past it the name is taken as it is.
constexpr int kMaxCopies = 100;
// The longest file name the usual file systems take.
constexpr size_t kMaxNameBytes = 255;

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string screenshot_path(const std::string& game_path, const std::tm& local_time, int copy) {
  // The image's path with its extension taken off, by the battery file's naming rule.
  std::string stem = sibling_path(game_path, "");
  stem.pop_back();
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local_time);
  std::string tail = stamp;
  if (copy > 1) tail += "-" + std::to_string(copy);
  tail += ".png";
  // A name may hold 255 bytes: a long game name is cut (between two UTF-8 characters) to leave
  // room for the time, rather than the screenshot failing.
  const size_t slash = stem.find_last_of('/');
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  size_t name_bytes = stem.size() - name_start;
  if (name_bytes + tail.size() > kMaxNameBytes) {
    name_bytes = kMaxNameBytes - tail.size();
    while (name_bytes > 0 && (uint8_t(stem[name_start + name_bytes]) & 0xC0) == 0x80) --name_bytes;
    stem.resize(name_start + name_bytes);
  }
  return stem + tail;
}

Result<std::string> write_screenshot(const std::string& game_path,
                                     std::span<const std::uint8_t> rgba, int width, int height) {
  const std::tm local = local_time_now();
  std::string path = screenshot_path(game_path, local);
  std::error_code ignored;
  for (int copy = 2; copy <= kMaxCopies && std::filesystem::exists(path, ignored); ++copy) {
    path = screenshot_path(game_path, local, copy);
  }
  if (std::string failure = write_png_rgba(path, rgba, width, height); !failure.empty()) {
    return Result<std::string>::failure(failure);
  }
  return path;
}
