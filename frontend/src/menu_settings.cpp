/*
 * Reads the [menu] table of the TOML settings file into MenuSettings and supplies the text pieces
 * for writing such values back. load_menu_settings reads the file and passes its text to
 * parse_menu_settings, where read_menu checks each key and reports bad ones through Reader. A bad
 * value costs only that setting: it keeps its starting value and the remaining keys are still
 * read.
 */
#include "menu_settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// A word's position is cast to Scaling or Aspect and back, so each list must keep the order of its
// enum.
constexpr std::array<std::string_view, 2> kScalingWords{"fit", "whole"};
constexpr std::array<std::string_view, 3> kAspectWords{"square", "8:7", "4:3"};

template <std::size_t N>
int index_of(const std::array<std::string_view, N>& words, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i)
    if (words[i] == word) return static_cast<int>(i);
  return -1;
}

// The line number of a "FILE:LINE: text" problem.
long line_of(const std::string& problem) {
  // In "a.toml:12: text" the first ": " is at 9, the search backwards from 8 finds the colon at 6,
  // and the number is read from 7 on: 12.
  const std::size_t colon = problem.find(": ");
  const std::size_t start = problem.rfind(':', colon - 1);
  return std::strtol(problem.c_str() + start + 1, nullptr, 10);
}

// Borrows the file name and the list, so both must outlive it.
struct Reader {
  const std::string& file;
  std::vector<std::string>& problems;
  void problem(const toml::node& node, const std::string& text) {
    problems.push_back(file + ":" + std::to_string(node.source().begin.line) + ": " + text);
  }
};

void read_menu(Reader& r, const toml::table& table, MenuSettings& s) {
  for (auto&& [key, node] : table) {
    const std::string_view name = key.str();
    // value_exact does no conversion, so the number 1 does not pass for true.
    const std::optional<std::string> text = node.value_exact<std::string>();
    const std::optional<bool> flag = node.value_exact<bool>();
    if (name == "scaling") {
      const int i = text ? index_of(kScalingWords, *text) : -1;
      if (i < 0)
        r.problem(node, "menu.scaling must be \"fit\" or \"whole\"");
      else
        s.picture.scaling = static_cast<Scaling>(i);
    } else if (name == "aspect") {
      const int i = text ? index_of(kAspectWords, *text) : -1;
      if (i < 0)
        r.problem(node, "menu.aspect must be \"square\", \"8:7\" or \"4:3\"");
      else
        s.picture.aspect = static_cast<Aspect>(i);
    } else if (name == "crop_overscan" || name == "smooth") {
      if (!flag)
        r.problem(node, "menu." + std::string(name) + " must be true or false");
      else
        (name == "smooth" ? s.picture.smooth : s.picture.crop_overscan) = *flag;
    } else if (name == "palette" || name == "folder") {
      if (!text)
        r.problem(node, "menu." + std::string(name) + " must be a path in quotes");
      else
        (name == "palette" ? s.picture.palette : s.folder) = *text;
    } else if (name == "recent") {
      const toml::array* list = node.as_array();
      if (list == nullptr) {
        r.problem(node, "menu.recent must be a list of paths");
        continue;
      }
      for (const toml::node& item : *list) {
        if (auto path = item.value_exact<std::string>()) {
          // Paths past the limit are dropped without a problem, yet wrong items after it are still
          // reported.
          if (s.recent.size() < kRecentGames) s.recent.push_back(*path);
        } else {
          r.problem(item, "menu.recent must be a list of paths");
        }
      }
    } else {
      r.problem(node, "unknown setting 'menu." + std::string(name) + "'");
    }
  }
}

}  // namespace

MenuSettingsLoad parse_menu_settings(std::string_view text, const std::string& file) {
  MenuSettingsLoad load;
  Reader r{file, load.problems};
  try {
    const toml::table doc = toml::parse(text, file);
    // as_table gives null when there is no such table, and the settings keep their starting
    // values.
    if (const toml::table* menu = doc["menu"].as_table()) read_menu(r, *menu, load.settings);
    // The table is walked in key order; the problems are told in the file's order.
    std::stable_sort(
        load.problems.begin(), load.problems.end(),
        [](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
  } catch (const toml::parse_error&) {
    // A file that is not TOML at all is reported by the main settings' reader.
  }
  return load;
}

MenuSettingsLoad load_menu_settings(const std::string& path) {
  std::ifstream in(path);
  // A file that cannot be opened counts as having no menu settings, without a problem.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return parse_menu_settings(text.str(), path);
}

void add_recent(std::vector<std::string>& recent, const std::string& path) {
  // Removing the path first moves a known game to the front instead of listing it twice: b added
  // to [a, b] gives [b, a].
  std::erase(recent, path);
  recent.insert(recent.begin(), path);
  if (recent.size() > kRecentGames) recent.resize(kRecentGames);
}

std::string toml_string(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and taken for control
    // characters; they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string toml_string_array(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) out += ", ";
    out += toml_string(items[i]);
  }
  return out + "]";
}

std::string_view scaling_word(Scaling scaling) {
  return kScalingWords[static_cast<std::size_t>(scaling)];
}
std::string_view aspect_word(Aspect aspect) {
  return kAspectWords[static_cast<std::size_t>(aspect)];
}
