/*
 * Changes single values in the TOML settings file by editing its text, so the player's layout and
 * comments survive. remember() reads the whole file, hands it to with_setting(), parses the result
 * as a check and only then replaces the file. with_setting() works on a list of lines: it follows
 * the table headers to know which table a line belongs to, then replaces one line, inserts one or
 * appends the table.
 */
#include "settings_file.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "persist/replacing_file.h"
#include "settings.h"

namespace {

// A carriage return counts as blank, so lines with CRLF ends match like the others.
std::string_view trim(std::string_view s) {
  const size_t start = s.find_first_not_of(" \t\r");
  if (start == std::string_view::npos) return {};
  const size_t end = s.find_last_not_of(" \t\r");
  return s.substr(start, end - start + 1);
}

// The table a header line opens ("[sound]" -> "sound"); nothing for other lines.
std::optional<std::string_view> table_of(std::string_view line) {
  line = trim(line);
  if (line.size() < 2 || line.front() != '[' || line[1] == '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // What follows the first bracket is ignored: "[sound] # mine" gives "sound".
  return trim(line.substr(1, close - 1));
}

bool sets_key(std::string_view line, std::string_view key) {
  line = trim(line);
  if (!line.starts_with(key)) return false;
  // The "=" has to come next, or "volume" would also match "volume_max = 3".
  return trim(line.substr(key.size())).starts_with("=");
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.emplace_back(text.substr(0, end));
    // A final newline ends the last line and does not start an empty one.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return lines;
}

}  // namespace

std::string with_setting(std::string_view text, std::string_view table, std::string_view key,
                         std::string_view value) {
  std::vector<std::string> lines = lines_of(text);
  const std::string setting = std::string(key) + " = " + std::string(value);
  std::optional<size_t> table_end;  // the line after the table's last non-blank line
  bool in_table = false;
  bool replaced = false;
  for (size_t i = 0; i < lines.size() && !replaced; ++i) {
    if (std::optional<std::string_view> name = table_of(lines[i])) {
      in_table = *name == table;
      if (in_table) table_end = i + 1;
    } else if (in_table && sets_key(lines[i], key)) {
      // The comment after the old value stays, with the space before it.
      const size_t hash = lines[i].find('#', lines[i].find('='));
      // For "on = true  # mine" the "#" is at 11 and the last character before the gap at 8, so
      // the kept part starts at 9, with both spaces.
      const size_t comment =
          hash == std::string::npos ? hash : lines[i].find_last_not_of(" \t", hash - 1) + 1;
      lines[i] = setting + (comment == std::string::npos ? "" : lines[i].substr(comment));
      replaced = true;
    } else if (in_table && !trim(lines[i]).empty()) {
      // Blank lines do not move the end, so an inserted setting stays above the gap before the
      // next table.
      table_end = i + 1;
    }
  }
  if (!replaced && table_end) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*table_end), setting);
  } else if (!replaced) {
    if (!lines.empty() && !trim(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + std::string(table) + "]");
    lines.push_back(setting);
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::optional<std::string> SettingsFile::remember(std::string_view table, std::string_view key,
                                                  std::string_view value) {
  if (!usable_) return std::nullopt;
  std::string text;
  {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream read;
    // An absent file gives empty text, from which with_setting() builds a file of just the header
    // and the setting.
    read << in.rdbuf();
    text = read.str();
  }
  const std::string updated = with_setting(text, table, key, value);
  // A file laid out in a way the line edit does not follow (an inline table, a dotted key)
  // must not be broken: the new text has to read back without a problem.
  if (!parse_settings(updated, path_).problems.empty()) {
    return "Settings not remembered: " + path_ + " is laid out so that " + std::string(table) +
           "." + std::string(key) + " cannot be changed in it";
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ignored);
  const std::string_view bytes = updated;
  if (auto failure =
          replace_file(path_, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()})) {
    return "Settings not remembered: " + path_ + ": " + *failure;
  }
  return std::nullopt;
}
