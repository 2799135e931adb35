#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder listing of the in-window Open dialog: the parent folder first, then the folders,
// then the files the program can open (.nes, .nsf and zip archives, whatever the case of the
// name), each group in name order without regard to case. Hidden entries (a leading dot) are
// left out.
class FileBrowser {
 public:
  struct Entry {
    std::string name;  // ".." for the parent folder
    bool folder = false;
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  // Starts in `folder`; when it cannot be listed, in `fallback` (the home folder). Lists the
  // files with one of `extensions` (lower case, with the dot); none given: the game files.
  FileBrowser(const std::string& folder, const std::string& fallback,
              std::vector<std::string> extensions = {});

  const std::string& folder() const { return folder_; }
  const std::vector<Entry>& entries() const { return entries_; }
  // Why the folder could not be listed the last time; empty when it could.
  const std::string& problem() const { return problem_; }
  std::size_t selected() const { return selected_; }
  void select(std::size_t index);

  // Goes into a folder (an absolute path); stays where it is, with a problem, when it cannot
  // be listed.
  bool enter(const std::string& folder);
  bool enter_parent();
  // Opens the entry: a folder is entered and nothing is returned; a file's full path is.
  std::optional<std::string> activate(std::size_t index);
  // Typing to jump: selects the next entry after the selected one whose name starts with the
  // text typed so far (without regard to case); a new text starts the search from the top.
  void type(std::string_view typed);

  static bool can_open(std::string_view file_name);
  bool shows(std::string_view file_name) const;

 private:
  bool list(const std::string& folder);

  std::vector<std::string> extensions_;
  std::string folder_;
  std::vector<Entry> entries_;
  std::string problem_;
  std::size_t selected_ = 0;
};
