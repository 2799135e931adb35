/*
 * Turns a TOML settings file into a Settings value plus a list of readable problems, starting from
 * built-in defaults. load_settings reads the file and hands its text to parse_settings, which
 * parses the whole document and passes each top-level table to the reader function for that
 * section. The readers share one Reader, which checks a value's type and range and records a
 * problem with its line when it does not fit. A refused value leaves the default in place and
 * reading goes on, so one mistake costs one setting. Names are found by their position in the
 * tables below, and those positions double as array indices and enum values.
 */
#include "settings.h"

#include <toml++/toml.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <utility>

#include "input_map.h"
#include "key_names.h"

namespace {

// The position is the PadAction value: pad_action_name indexes with it, and read_pad_bindings uses
// the index found here for a player's keys and buttons. Reordering the names would silently move
// bindings to other actions.
constexpr std::array<std::string_view, kPadActions> kPadActionNames{
    "a", "b", "select", "start", "up", "down", "left", "right", "turbo_a", "turbo_b"};

// Covers the HotKey values before Slot1, in enum order. A value added there needs its name at the
// same position; a forgotten one still compiles and leaves an empty name at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(HotKey::Slot1)> kHotKeyNames{
    "pause",        "reset",  "sound",      "save_state",  "load_state",       "sprite_limit",
    "fast_forward", "rewind", "screenshot", "full_screen", "leave_full_screen"};

// Slot names are built, not stored: with 11 fixed names, index 11 gives "slot_1" and index 13
// gives "slot_3".
std::string hot_key_name(std::size_t index) {
  if (index < kHotKeyNames.size()) return std::string(kHotKeyNames[index]);
  return "slot_" + std::to_string(index - kHotKeyNames.size() + 1);
}

// Only the first player gets keyboard keys, and the turbo actions get none, so other players' keys
// have to come from the settings file.
void set_default_keys(Settings& s) {
  using namespace keycode;
  auto& p1 = s.players[0].keys;
  // In kPadActionNames order, so S presses "a", A presses "b", E is select and W is start.
  const std::array<std::int32_t, 8> pad_keys{kS, kA, kE, kW, kUp, kDown, kLeft, kRight};
  for (std::size_t i = 0; i < pad_keys.size(); ++i) p1[i] = {pad_keys[i]};
  auto key = [&](HotKey k) -> std::vector<std::int32_t>& {
    return s.hot_keys[static_cast<std::size_t>(k)];
  };
  key(HotKey::Pause) = {kSpace};
  key(HotKey::Reset) = {kR};
  key(HotKey::Sound) = {kM};
  key(HotKey::SaveState) = {k9};
  key(HotKey::LoadState) = {k0};
  key(HotKey::SpriteLimit) = {k1};
  key(HotKey::FastForward) = {kTab};
  key(HotKey::Rewind) = {kBackspace};
  key(HotKey::Screenshot) = {kF12};
  key(HotKey::FullScreen) = {kReturn};
  key(HotKey::LeaveFullScreen) = {kEscape};
  // Slots count from 0 here but from 1 for the player: slot 0 is "slot_1" and gets
  // function_key(1).
  for (int slot = 0; slot < kSlots; ++slot) {
    s.hot_keys[static_cast<std::size_t>(HotKey::Slot1) + slot] = {function_key(slot + 1)};
  }
  // The one hot key with a gamepad button by default; the pad layout below leaves Guide free for
  // it.
  s.hot_buttons[static_cast<std::size_t>(HotKey::Pause)] = {controller_button::kGuide};
}

// Every player's gamepad has the same default layout: A is A, X is B, Y and Back are Select,
// B and Start are Start, the D-pad steers.
void set_default_buttons(PlayerSettings& p) {
  using namespace controller_button;
  // One row per entry of kPadActionNames, in the same order. The two empty rows leave turbo_a and
  // turbo_b without a button until a settings file names one.
  p.buttons = {{{kA},
                {kX},
                {kY, kBack},
                {kB, kStart},
                {kDpadUp},
                {kDpadDown},
                {kDpadLeft},
                {kDpadRight},
                {},
                {}}};
}

// Collects the problems of one file, each with the line it is on.
class Reader {
 public:
  // Keeps references only, so the file name and the problem list must outlive the reader.
  Reader(const std::string& file, std::vector<std::string>& problems)
      : file_(file), problems_(problems) {}

  void problem(const toml::node& at, const std::string& what) {
    problem_at(at.source().begin.line, what);
  }
  // Takes a bare line number because parse errors and unknown keys have a position but no value
  // node to point at.
  void problem_at(std::uint32_t line, const std::string& what) {
    problems_.push_back(file_ + ":" + std::to_string(line) + ": " + what);
  }

  // A string or a list of strings, each turned into a value by `lookup`; nothing when any is
  // wrong (the default stays).
  template <class T, class Lookup>
  std::optional<std::vector<T>> names(const toml::node& node, const std::string& key,
                                      std::string_view kind, Lookup lookup) {
    std::vector<const toml::node*> items;
    // A single string is treated as a list of one, so both spellings go through the same checks
    // below.
    if (node.is_string()) {
      items.push_back(&node);
    } else if (const toml::array* list = node.as_array()) {
      for (const toml::node& item : *list) items.push_back(&item);
    } else {
      problem(node, key + " must be a " + std::string(kind) + " name or a list of them");
      return std::nullopt;
    }
    std::vector<T> out;
    for (const toml::node* item : items) {
      // Holds nothing when the item is not a string, in which case the message says "this" instead
      // of quoting a name.
      std::optional<std::string> name = item->value<std::string>();
      std::optional<T> value = name ? lookup(*name) : std::nullopt;
      if (!value) {
        problem(*item, key + ": " + (name ? "'" + *name + "'" : std::string("this")) +
                           " is not a " + std::string(kind) + " name");
        // One bad name drops the whole list, so an action is never left with half of the bindings
        // written for it.
        return std::nullopt;
      }
      // An empty name leaves the action unbound.
      if (!name->empty()) out.push_back(*value);
    }
    // May be empty, for "" or [], and that still counts as success: the caller replaces the
    // defaults with no binding at all.
    return out;
  }

  std::optional<std::int64_t> whole_number(const toml::node& node, const std::string& key,
                                           std::int64_t low, std::int64_t high) {
    // value_exact does not convert, so 50.0 is refused where 50 is accepted. Both bounds are
    // inclusive.
    std::optional<std::int64_t> value = node.value_exact<std::int64_t>();
    if (!value || *value < low || *value > high) {
      problem(node, key + " must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
      return std::nullopt;
    }
    return value;
  }

  // One of a few words; its index in `words`.
  template <std::size_t N>
  std::optional<std::size_t> word(const toml::node& node, const std::string& key,
                                  const std::array<std::string_view, N>& words) {
    // Empty for a value that is not a string; the loop is then skipped and the value is reported
    // like a wrong word. Case matters, so "PAL" does not match "pal".
    std::optional<std::string> text = node.value_exact<std::string>();
    for (std::size_t i = 0; text && i < N; ++i) {
      if (*text == words[i]) return i;
    }
    std::string list;
    for (std::size_t i = 0; i < N; ++i) list += (i ? ", \"" : "\"") + std::string(words[i]) + "\"";
    problem(node, key + " must be one of " + list);
    return std::nullopt;
  }

  // Points at the key's own line, as the name is what is wrong, not the value.
  void unknown(const toml::key& key, const std::string& where) {
    problem_at(key.source().begin.line, "unknown setting '" + where + std::string(key.str()) + "'");
  }

 private:
  const std::string& file_;
  std::vector<std::string>& problems_;
};

// The 0 for an empty name only marks the lookup as successful; Reader::names then skips it, so it
// does not end up among the bindings.
std::optional<std::int32_t> key_lookup(const std::string& name) {
  if (name.empty()) return 0;
  return keycode_for_name(name);
}

std::optional<int> button_lookup(const std::string& name) {
  if (name.empty()) return 0;
  return gamepad_button_for_name(name);
}

template <std::size_t N>
std::optional<std::size_t> index_of(const std::array<std::string_view, N>& names,
                                    std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return i;
  }
  return std::nullopt;
}

// Slot names are compared with the generated text, so "slot_1" matches but "slot_01" does not.
std::optional<std::size_t> hot_key_index(std::string_view name) {
  if (auto i = index_of(kHotKeyNames, name)) return i;
  for (std::size_t i = kHotKeyNames.size(); i < kHotKeys; ++i) {
    if (hot_key_name(i) == name) return i;
  }
  return std::nullopt;
}

// Null means the problem is already recorded; callers just skip the entry.
const toml::table* table_or_problem(Reader& r, const toml::node& node, const std::string& name) {
  const toml::table* table = node.as_table();
  if (table == nullptr) r.problem(node, name + " must be a table ([" + name + "])");
  return table;
}

// Serves both [keys] and [gamepad]; the flag picks the name lookup and the array written. A listed
// action has its defaults replaced, not extended, and actions not listed keep theirs.
void read_hot_keys(Reader& r, const toml::table& table, const std::string& name, Settings& s,
                   bool gamepad) {
  for (auto&& [key, node] : table) {
    const std::string full = name + "." + std::string(key.str());
    std::optional<std::size_t> index = hot_key_index(key.str());
    if (!index) {
      r.unknown(key, name + ".");
      continue;
    }
    if (gamepad) {
      if (auto buttons = r.names<int>(node, full, "gamepad button", button_lookup))
        s.hot_buttons[*index] = std::move(*buttons);
    } else if (auto keys = r.names<std::int32_t>(node, full, "key", key_lookup)) {
      s.hot_keys[*index] = std::move(*keys);
    }
  }
}

// The same scheme as read_hot_keys, for one player's pad actions. `name` is already nested, so a
// wrong key is reported as, for example, 'player2.keys.jump'.
void read_pad_bindings(Reader& r, const toml::table& table, const std::string& name,
                       PlayerSettings& p, bool gamepad) {
  for (auto&& [key, node] : table) {
    const std::string full = name + "." + std::string(key.str());
    std::optional<std::size_t> index = index_of(kPadActionNames, key.str());
    if (!index) {
      r.unknown(key, name + ".");
      continue;
    }
    if (gamepad) {
      if (auto buttons = r.names<int>(node, full, "gamepad button", button_lookup))
        p.buttons[*index] = std::move(*buttons);
    } else if (auto keys = r.names<std::int32_t>(node, full, "key", key_lookup)) {
      p.keys[*index] = std::move(*keys);
    }
  }
}

void read_player(Reader& r, const toml::table& table, const std::string& name, PlayerSettings& p) {
  for (auto&& [key, node] : table) {
    const std::string full = name + "." + std::string(key.str());
    if (key.str() == "keys" || key.str() == "gamepad") {
      if (const toml::table* sub = table_or_problem(r, node, full))
        read_pad_bindings(r, *sub, full, p, key.str() == "gamepad");
    } else if (key.str() == "pin_gamepad") {
      if (auto text = node.value_exact<std::string>()) {
        // Stored as written; whether such a gamepad is connected is not checked here.
        p.pinned_gamepad = *text;
      } else {
        r.problem(node, full + " must be a gamepad's name or GUID in quotes");
      }
    } else {
      r.unknown(key, name + ".");
    }
  }
}

// The index of the matched word is cast to Region, so the order must follow that enum: "pal"
// becomes value 2. kChoiceWords is tied to DeviceChoice in the same way.
constexpr std::array<std::string_view, 4> kRegionWords{"auto", "ntsc", "pal", "dendy"};
constexpr std::array<std::string_view, 3> kChoiceWords{"auto", "on", "off"};
// Taken from accuracy_name, so the accepted words follow that function. They are turned back by
// name, not by index, so their order here is free.
constexpr std::array<std::string_view, 2> kAccuracyWords{accuracy_name(Accuracy::Default),
                                                         accuracy_name(Accuracy::Hardware)};

void read_sound(Reader& r, const toml::table& table, Settings& s) {
  for (auto&& [key, node] : table) {
    if (key.str() == "on") {
      if (auto on = node.value_exact<bool>()) {
        s.sound_on = *on;
      } else {
        r.problem(node, "sound.on must be true or false");
      }
    } else if (key.str() == "volume") {
      if (auto v = r.whole_number(node, "sound.volume", 0, 100)) s.volume = static_cast<int>(*v);
    } else {
      r.unknown(key, "sound.");
    }
  }
}

void read_video(Reader& r, const toml::table& table, Settings& s) {
  for (auto&& [key, node] : table) {
    if (key.str() == "sprite_limit") {
      // value_exact yields nothing for another type, and nothing never equals a filled optional.
      // So 8 fails this test and passes the next, while 9 or "8" reaches the problem.
      if (node.value_exact<std::string>() == std::optional<std::string>("unlimited")) {
        s.sprite_limit = 255;
      } else if (node.value_exact<std::int64_t>() == std::optional<std::int64_t>(8)) {
        s.sprite_limit = 8;
      } else {
        r.problem(node, "video.sprite_limit must be 8 or \"unlimited\"");
      }
    } else if (key.str() == "region") {
      if (auto i = r.word(node, "video.region", kRegionWords)) s.region = static_cast<Region>(*i);
    } else {
      r.unknown(key, "video.");
    }
  }
}

void read_play(Reader& r, const toml::table& table, Settings& s) {
  for (auto&& [key, node] : table) {
    if (key.str() == "rewind_seconds") {
      if (auto v = r.whole_number(node, "play.rewind_seconds", 0, 600))
        s.rewind_seconds = static_cast<int>(*v);
    } else if (key.str() == "fast_forward") {
      if (node.value_exact<std::string>() == std::optional<std::string>("unlimited")) {
        // 0 stands for no limit, as Session::fast_forward_limit() describes. A written 0 or 1 is
        // refused, so only the word "unlimited" gives it.
        s.fast_forward_limit = 0;
      } else if (auto v = node.value_exact<std::int64_t>(); v && *v >= 2 && *v <= 16) {
        s.fast_forward_limit = static_cast<int>(*v);
      } else {
        r.problem(node, "play.fast_forward must be \"unlimited\" or a whole number from 2 to 16");
      }
    } else if (key.str() == "turbo_rate") {
      if (auto v = r.whole_number(node, "play.turbo_rate", 1, 30))
        s.turbo_rate = static_cast<int>(*v);
    } else if (key.str() == "run_ahead") {
      if (auto v = r.whole_number(node, "play.run_ahead", 0, 2)) s.run_ahead = static_cast<int>(*v);
    } else if (key.str() == "accuracy") {
      // The word comes from accuracy_name, and the dereference below relies on accuracy_from_name
      // accepting each of those words.
      if (auto i = r.word(node, "play.accuracy", kAccuracyWords))
        s.accuracy = *accuracy_from_name(kAccuracyWords[*i]);
    } else {
      r.unknown(key, "play.");
    }
  }
}

// Both settings take the same words, so one branch reads them and the conditional picks the field
// to assign.
void read_ports(Reader& r, const toml::table& table, Settings& s) {
  for (auto&& [key, node] : table) {
    if (key.str() == "four_players" || key.str() == "zapper") {
      const std::string full = "ports." + std::string(key.str());
      if (auto i = r.word(node, full, kChoiceWords)) {
        (key.str() == "zapper" ? s.zapper : s.four_players) = static_cast<DeviceChoice>(*i);
      }
    } else {
      r.unknown(key, "ports.");
    }
  }
}

void read_document(Reader& r, const toml::table& doc, Settings& s) {
  for (auto&& [key, node] : doc) {
    const std::string name(key.str());
    // Kept for the settings of an in-window menu: read by nothing yet, never an error.
    if (name == "menu") continue;
    // Checked before the name is looked at, so a stray top-level `volume = 5` is reported as
    // having to be a table, not as an unknown setting.
    const toml::table* table = table_or_problem(r, node, name);
    if (table == nullptr) continue;
    if (name == "sound") {
      read_sound(r, *table, s);
    } else if (name == "video") {
      read_video(r, *table, s);
    } else if (name == "play") {
      read_play(r, *table, s);
    } else if (name == "ports") {
      read_ports(r, *table, s);
    } else if (name == "keys" || name == "gamepad") {
      read_hot_keys(r, *table, name, s, name == "gamepad");
    } else if (name.size() == 7 && name.starts_with("player") && name[6] >= '1' &&
               name[6] <= '0' + kMaxPlayers) {
      // The condition has limited the digit to 1 through kMaxPlayers, which keeps the index in
      // range: "player2" gives players[1]. The length test keeps out names such as "player10".
      read_player(r, *table, name, s.players[name[6] - '1']);
    } else {
      r.unknown(key, "");
    }
  }
}

}  // namespace

// The view refers to static text, so it stays valid for the whole run.
std::string_view pad_action_name(PadAction action) {
  return kPadActionNames[static_cast<std::size_t>(action)];
}

Settings default_settings() {
  Settings s;
  set_default_keys(s);
  for (PlayerSettings& p : s.players) set_default_buttons(p);
  return s;
}

SettingsLoad parse_settings(std::string_view text, const std::string& file) {
  // Starts from the defaults, and the readers overwrite only what they accept, so the result is
  // usable even when there are problems.
  SettingsLoad load{default_settings(), {}};
  Reader reader(file, load.problems);
  try {
    // The text is parsed completely before a setting is applied. A syntax error therefore leaves
    // all the defaults and one problem with its line, never a half-read file.
    const toml::table doc = toml::parse(text, file);
    read_document(reader, doc, load.settings);
  } catch (const toml::parse_error& error) {
    reader.problem_at(error.source().begin.line, std::string(error.description()));
  }
  return load;
}

SettingsLoad load_settings(const std::string& path) {
  std::error_code ignored;
  // A missing file is normal and gives the defaults without a problem. The error_code overload
  // keeps a failed check from throwing; it then counts as missing.
  if (!std::filesystem::exists(path, ignored)) return {default_settings(), {}};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {default_settings(), {path + ": cannot be read"}};
  std::ostringstream text;
  // An empty file leaves an empty string, which parses as a document without tables and so gives
  // the defaults.
  text << in.rdbuf();
  if (in.bad()) return {default_settings(), {path + ": could not be read"}};
  return parse_settings(text.str(), path);
}
