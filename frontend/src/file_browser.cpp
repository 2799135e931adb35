/*
 * Keeps the sorted listing of one folder with a selection, and moves through the file system. All
 * reading happens in list(), which replaces the folder, entries and selection only after the
 * folder could be opened, so a failed move keeps the old listing and changes just the problem
 * text. Entering a folder, going up and activating a folder all end there, while activating a file
 * only hands back its path.
 */
#include "file_browser.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // A byte of a non-ASCII name can be negative as a plain char, which tolower does not accept,
  // hence the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool starts_with_ignoring_case(std::string_view name, std::string_view prefix) {
  return name.size() >= prefix.size() && lower(name.substr(0, prefix.size())) == lower(prefix);
}

}  // namespace

bool FileBrowser::can_open(std::string_view file_name) {
  const std::string name = lower(file_name);
  for (std::string_view ext : {".nes", ".nsf", ".zip"}) {
    // The name must be longer than the extension, so a file called just ".nes" does not count.
    if (name.size() > ext.size() && name.ends_with(ext)) return true;
  }
  return false;
}

bool FileBrowser::shows(std::string_view file_name) const {
  if (extensions_.empty()) return can_open(file_name);
  const std::string name = lower(file_name);
  for (const std::string& ext : extensions_) {
    if (name.size() > ext.size() && name.ends_with(ext)) return true;
  }
  return false;
}

FileBrowser::FileBrowser(const std::string& folder, const std::string& fallback,
                         std::vector<std::string> extensions)
    : extensions_(std::move(extensions)) {
  if (folder.empty() || !list(folder)) {
    // Listing the fallback clears problem_ when it succeeds, so the reason for the first failure
    // is saved here and put back afterwards.
    const std::string problem = problem_;
    if (!list(fallback)) list("/");
    if (!folder.empty()) problem_ = problem;
  }
}

bool FileBrowser::list(const std::string& folder) {
  std::error_code error;
  const fs::path path = fs::absolute(fs::path(folder), error).lexically_normal();
  fs::directory_iterator it(path, fs::directory_options::skip_permission_denied, error);
  if (error) {
    problem_ = folder + ": " + error.message();
    return false;
  }
  std::vector<Entry> folders, files;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    if (error) break;
    const std::string name = it->path().filename().string();
    if (name.empty() || name.front() == '.') continue;
    // An entry that cannot be examined, such as a link without a target, counts as no folder and
    // is judged by its name below.
    std::error_code kind_error;
    // Links are followed: a link to a folder is a folder.
    if (it->is_directory(kind_error)) {
      folders.push_back({name, true});
    } else if (shows(name)) {
      files.push_back({name, false});
    }
  }
  const auto by_name = [](const Entry& a, const Entry& b) {
    const std::string la = lower(a.name), lb = lower(b.name);
    // Names that differ only in case compare equal in lower case; the exact names then decide, so
    // their order is the same each time.
    return la != lb ? la < lb : a.name < b.name;
  };
  std::sort(folders.begin(), folders.end(), by_name);
  std::sort(files.begin(), files.end(), by_name);
  entries_.clear();
  std::string text = path.string();
  // Normalizing "/home/a/../b/" gives "/home/b/". The last slash must go, because the parent path
  // of "/home/b/" is "/home/b" and going up would stay in place.
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text != "/") entries_.push_back({"..", true});
  entries_.insert(entries_.end(), folders.begin(), folders.end());
  entries_.insert(entries_.end(), files.begin(), files.end());
  folder_ = text;
  problem_.clear();
  selected_ = 0;
  return true;
}

void FileBrowser::select(std::size_t index) {
  if (index < entries_.size()) selected_ = index;
}

bool FileBrowser::enter(const std::string& folder) {
  return list(folder);
}

bool FileBrowser::enter_parent() {
  const fs::path parent = fs::path(folder_).parent_path();
  // Taken before list() runs, since that replaces folder_.
  const std::string left = fs::path(folder_).filename().string();
  if (!list(parent.string())) return false;
  // The folder just left stays selected, so going back down is one key.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].folder && entries_[i].name == left) selected_ = i;
  return true;
}

std::optional<std::string> FileBrowser::activate(std::size_t index) {
  if (index >= entries_.size()) return std::nullopt;
  const Entry entry = entries_[index];
  // Handled apart from other folders so that the folder just left ends up selected.
  if (entry.name == "..") {
    enter_parent();
    return std::nullopt;
  }
  const std::string full = (fs::path(folder_) / entry.name).string();
  if (entry.folder) {
    enter(full);
    return std::nullopt;
  }
  return full;
}

void FileBrowser::type(std::string_view typed) {
  if (typed.empty() || entries_.empty()) return;
  // One more letter of the same name keeps the selection where it is if it still fits.
  const std::size_t first = typed.size() > 1 ? selected_ : selected_ + 1;
  for (std::size_t step = 0; step < entries_.size(); ++step) {
    // Wraps past the end. With entry 3 of 5 selected, one letter tries 4, 0, 1, 2 and then 3
    // itself; two letters begin at 3.
    const std::size_t i = (first + step) % entries_.size();
    if (entries_[i].name != ".." && starts_with_ignoring_case(entries_[i].name, typed)) {
      selected_ = i;
      return;
    }
  }
}
