/*
 * Draws the in-window menu with Dear ImGui and turns what the user picks into calls on the
 * session, changes to the picture options and entries in the settings file. On each drawn frame
 * build() shows either the thin bar or one window, whose contents depend on screen_. Moves between
 * screens go through show(), which resets the selection and the typed or refused text they share.
 * Most list screens pass their rows to list() and act on the index it returns. The settings
 * screens take a copy of the session's settings, alter one field, hand the copy back through
 * change() and save the value with write(); the picture options are edited in place in
 * menu_.picture.
 */
#include "menu_ui.h"

#include <imgui.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "image/palette_file.h"
#include "key_names.h"
#include "user_folders.h"

namespace {

// Both the bar's height and the depth of the strip in which the pointer brings it up.
constexpr float kBarHeight = 26.0f;
constexpr auto kTypingPause = std::chrono::milliseconds{1000};
// Indexed by the same number that build_input casts to PadAction, so the order here must match
// that enum or a row would bind a different button from the one it names.
constexpr std::array<const char*, kPadActions> kActionLabels{
    "A", "B", "Select", "Start", "Up", "Down", "Left", "Right", "Turbo A", "Turbo B"};

// The true asks ImGui for key repeat, so a held arrow keeps walking a list and a held Backspace
// keeps climbing folders.
bool pressed(ImGuiKey key) {
  return ImGui::IsKeyPressed(ImGui::GetKeyIndex(key), true);
}

// HOME may be unset or empty, and both cases fall back to the root folder, so callers get a
// non-empty path.
std::string home_folder() {
  const char* home = std::getenv("HOME");
  return home != nullptr && *home != '\0' ? home : "/";
}

// Joins the names with ", " and gives "-" for an empty list, so an unbound action still shows
// something in its table cell.
template <class T, class Name>
std::string names_text(const std::vector<T>& codes, Name name) {
  std::string text;
  for (const T code : codes) {
    if (!text.empty()) text += ", ";
    text += name(code);
  }
  return text.empty() ? "-" : text;
}

std::string keys_text(const std::vector<std::int32_t>& keys) {
  return names_text(keys, name_for_keycode);
}

std::string buttons_text(const std::vector<int>& buttons) {
  return names_text(buttons, gamepad_button_name);
}

}  // namespace

// A null file is allowed: write() then does nothing and choices last only for this run. The
// session, the menu settings and any file are kept by reference or pointer, so they must outlive
// this object. The saved recent list goes to the session here, and build_recent reads it back from
// there.
MenuUi::MenuUi(Session& session, SDL_Renderer* renderer, MenuSettings& menu, SettingsFile* file)
    : session_(session), renderer_(renderer), menu_(menu), file_(file) {
  session_.set_recent(menu_.recent);
}

// Slots whose picture was never shown still hold null. The renderer must still exist at this
// point, because SDL_DestroyRenderer frees the renderer's textures itself.
MenuUi::~MenuUi() {
  for (SDL_Texture* t : slot_textures_)
    if (t != nullptr) SDL_DestroyTexture(t);
}

void MenuUi::remember(std::string_view key, const std::string& value) {
  write("menu", key, value);
}

// The value must already be in TOML form, since it is passed on as it is: a word needs
// toml_string() first, while a number or true and false go in bare. A failed write is reported and
// the choice stays in force.
void MenuUi::write(std::string_view table, std::string_view key, const std::string& value) {
  if (file_ == nullptr) return;
  if (auto failure = file_->remember(table, key, value)) session_.report(*failure);
}

// Switches screens and drops what the last one left behind. Clearing cheat_names_ makes
// build_cheats refill its fields, and setting focus_list_ makes the next non-empty list scroll to
// its selected row. The browsers are created here, before build() dereferences them, so code that
// sets screen_ directly would risk a null browser.
void MenuUi::show(Screen screen) {
  screen_ = screen;
  selected_ = 0;
  focus_list_ = true;
  refused_.clear();
  typed_.clear();
  cheat_names_.clear();
  if (screen == Screen::Open) {
    browser_ = std::make_unique<FileBrowser>(menu_.folder, home_folder());
  }
  if (screen == Screen::Palette) {
    // Starts beside the palette in use: "/a/b.pal" gives "/a". With the built-in colours the start
    // is left empty.
    const std::string start =
        menu_.picture.palette.empty()
            ? std::string()
            : std::filesystem::path(menu_.picture.palette).parent_path().string();
    palettes_ =
        std::make_unique<FileBrowser>(start, home_folder(), std::vector<std::string>{".pal"});
  }
}

void MenuUi::back() {
  if (session_.binding()) return;  // Escape cancels the binding in the session
  switch (screen_) {
    case Screen::Main: session_.close_menu(); break;
    // The palette browser is opened from the Video screen, so it goes back there and not to the
    // main list.
    case Screen::Palette: show(Screen::Video); break;
    default: show(Screen::Main); break;
  }
}

// Draws the rows and returns the index chosen in this frame by Return or a click, or nothing. The
// caller owns the selection and it is changed in place. An empty list returns at once and leaves
// selected as it was, so callers must not use it as an index then.
std::optional<std::size_t> MenuUi::list(const std::vector<std::string>& items,
                                        std::size_t& selected, float height) {
  std::optional<std::size_t> chosen;
  if (items.empty()) return chosen;
  // The list may have shrunk since the last frame. With 4 rows left, a selection of 7 becomes 3.
  if (selected >= items.size()) selected = items.size() - 1;
  // While a text field has the keyboard, arrows and Return belong to it and must not move or
  // choose rows.
  const bool keys = !ImGui::GetIO().WantTextInput;
  bool moved = false;
  if (keys) {
    const std::size_t page = 10;
    if (pressed(ImGuiKey_DownArrow) && selected + 1 < items.size()) ++selected, moved = true;
    if (pressed(ImGuiKey_UpArrow) && selected > 0) --selected, moved = true;
    if (pressed(ImGuiKey_PageDown))
      selected = std::min(items.size() - 1, selected + page), moved = true;
    // Tested before subtracting because the index is unsigned: from row 5 a page up gives 0, where
    // 5 - 10 would wrap to a huge number. From row 18 it gives 8.
    if (pressed(ImGuiKey_PageUp)) selected = selected > page ? selected - page : 0, moved = true;
    if (pressed(ImGuiKey_Home)) selected = 0, moved = true;
    if (pressed(ImGuiKey_End)) selected = items.size() - 1, moved = true;
    if (pressed(ImGuiKey_Enter) || pressed(ImGuiKey_KeyPadEnter)) chosen = selected;
  }
  ImGui::BeginChild("list", ImVec2(0, height), true);
  for (std::size_t i = 0; i < items.size(); ++i) {
    // ImGui derives a row's identity from its label, so the index is added to keep two rows with
    // the same text apart.
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::Selectable(items[i].c_str(), i == selected, ImGuiSelectableFlags_AllowDoubleClick)) {
      selected = i;
      chosen = i;
    }
    // Scrolls only after a key moved the selection or a screen asked for it. Doing so on every
    // frame would pull the list back whenever the user turned the mouse wheel.
    if (i == selected && (moved || focus_list_)) ImGui::SetScrollHereY(0.5f);
    ImGui::PopID();
  }
  focus_list_ = false;
  ImGui::EndChild();
  return chosen;
}

void MenuUi::build(int window_width, int window_height, int pointer_y) {
  // However it was opened (Escape, right click, the bar), the menu starts on its main list.
  if (session_.menu_open() && !was_open_) show(Screen::Main);
  // Stored before the closed menu returns early, so that a closing is noticed and the next opening
  // counts as new and starts on the main list.
  was_open_ = session_.menu_open();
  if (!session_.menu_open()) {
    // Rows 0 to 25 of the window bring up the bar; a negative pointer_y keeps it hidden.
    if (pointer_y < 0 || pointer_y >= static_cast<int>(kBarHeight)) return;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(static_cast<float>(window_width), kBarHeight));
    ImGui::Begin(
        "bar", nullptr,
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::SmallButton("Menu")) session_.open_menu();
    ImGui::SameLine();
    ImGui::TextDisabled("right click or Escape");
    ImGui::End();
    return;
  }
  // At most 560 by 600, and otherwise 10 pixels clear of each edge: a window 500 wide gives a menu
  // 480 wide. The position below is the window's centre, with the 0.5 pivot placing the menu's own
  // centre on it.
  const float w = std::min(560.0f, window_width - 20.0f);
  const float h = std::min(600.0f, window_height - 20.0f);
  ImGui::SetNextWindowPos(ImVec2(window_width * 0.5f, window_height * 0.5f), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(w, h), ImGuiCond_Always);
  // Indexed by the value of Screen, so a new screen needs its title at the same place: Palette is
  // 10 and Cheats is 11.
  static constexpr const char* kTitles[] = {"Menu",
                                            "Open a game",
                                            "Open recent",
                                            "Save state",
                                            "Load state",
                                            "Settings: Input",
                                            "Settings: Video",
                                            "Settings: Sound",
                                            "Settings: Emulation",
                                            "About",
                                            "Choose a palette",
                                            "Settings: Cheats"};
  // ImGui takes only the part from "###" on as the window's identity, so it stays the same window
  // while the title changes from screen to screen.
  std::string title = std::string(kTitles[static_cast<int>(screen_)]) + "###menu";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                   ImGuiWindowFlags_NoSavedSettings);
  if (screen_ != Screen::Main) {
    if (ImGui::Button("< Back")) {
      // This may change screen_ before the switch below, so the new screen's contents are already
      // drawn in this frame, under the old title.
      back();
    }
    ImGui::SameLine();
    ImGui::TextDisabled("Escape");
    ImGui::Separator();
  }
  switch (screen_) {
    case Screen::Main: build_main(); break;
    case Screen::Open: build_browser(*browser_, false); break;
    case Screen::Palette: build_browser(*palettes_, true); break;
    case Screen::Recent: build_recent(); break;
    case Screen::Save: build_slots(true); break;
    case Screen::Load: build_slots(false); break;
    case Screen::Input: build_input(); break;
    case Screen::Video: build_video(); break;
    case Screen::Sound: build_sound(); break;
    case Screen::Emulation: build_emulation(); break;
    case Screen::About: build_about(); break;
    case Screen::Cheats: build_cheats(); break;
  }
  ImGui::End();
}

// The position of each row is its meaning: the switch below, the "(no game)" marks and the
// needs_game test all use these numbers. A row added or moved has to be changed in all three.
void MenuUi::build_main() {
  const bool game = session_.game_loaded();
  std::vector<std::string> items = {
      "Open...",
      "Open recent",
      "Save state",
      "Load state",
      "Reset",
      "Power cycle",
      game && session_.player_paused() ? "Resume (paused)" : "Pause",
      "Screenshot",
      session_.recording() ? "Stop input recording" : "Record input",
      "Settings: Input",
      "Settings: Video",
      "Settings: Sound",
      "Settings: Emulation",
      "Settings: Cheats",
      "About",
      "Quit",
  };
  if (!game) {
    // Rows 2 to 8, from "Save state" to the recording row, act on a running game. Without one they
    // stay visible but marked, and choosing them does nothing.
    for (std::size_t i = 2; i <= 8; ++i) items[i] += "  (no game)";
  }
  ImGui::TextDisabled("Up, Down and Return; Escape closes the menu");
  const std::optional<std::size_t> chosen =
      list(items, selected_, ImGui::GetContentRegionAvail().y);
  if (!chosen) return;
  const bool needs_game = *chosen >= 2 && *chosen <= 8;
  if (needs_game && !game) return;
  switch (*chosen) {
    case 0: show(Screen::Open); break;
    case 1: show(Screen::Recent); break;
    case 2: show(Screen::Save); break;
    case 3: show(Screen::Load); break;
    case 4:
      session_.close_menu();
      session_.menu_action({KeyAction::Kind::Reset});
      break;
    case 5:
      session_.close_menu();
      session_.power_cycle();
      break;
    case 6: session_.set_player_paused(!session_.player_paused()); break;
    case 7: session_.menu_action({KeyAction::Kind::Screenshot}); break;
    case 8:
      if (session_.recording()) {
        session_.stop_recording();
      } else {
        const std::time_t now = std::time(nullptr);
        // start_recording gets the local time split into fields. localtime_r fills this local
        // variable and not a buffer shared across the program.
        std::tm local{};
        localtime_r(&now, &local);
        session_.start_recording(local);
      }
      session_.close_menu();
      break;
    case 9: show(Screen::Input); break;
    case 10: show(Screen::Video); break;
    case 11: show(Screen::Sound); break;
    case 12: show(Screen::Emulation); break;
    case 13: show(Screen::Cheats); break;
    case 14: show(Screen::About); break;
    default: {
      // Quitting goes through SDL's event queue, so it reaches the event loop as the same kind of
      // event as closing the window, and this frame is still finished normally.
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
      break;
    }
  }
}

// Serves both the game browser and the palette browser. The calls to show(Screen::Video) below
// leave palettes_ alone, so the browser reference remains valid until the return.
void MenuUi::build_browser(FileBrowser& browser, bool palettes) {
  ImGui::TextWrapped("%s", browser.folder().c_str());
  if (ImGui::SmallButton("Parent folder")) browser.enter_parent();
  ImGui::SameLine();
  if (ImGui::SmallButton("Home")) browser.enter(home_folder());
  if (palettes) {
    ImGui::SameLine();
    if (ImGui::SmallButton("Built-in colours")) {
      menu_.picture.palette.clear();
      remember("palette", toml_string(""));
      // The result can be ignored: with the path cleared, apply_palette takes the branch that has
      // no file to load and cannot fail.
      apply_palette();
      show(Screen::Video);
      return;
    }
  }
  ImGui::TextDisabled("Type a name to jump; Backspace: parent folder");
  if (!browser.problem().empty())
    ImGui::TextColored(ImVec4(1, 0.5f, 0.4f, 1), "%s", browser.problem().c_str());
  if (!refused_.empty()) ImGui::TextColored(ImVec4(1, 0.5f, 0.4f, 1), "%s", refused_.c_str());

  // Typing jumps to the names that start with what was typed in the last second.
  ImGuiIO& io = ImGui::GetIO();
  const auto now = std::chrono::steady_clock::now();
  bool jumped = false;
  for (int i = 0; i < io.InputQueueCharacters.Size; ++i) {
    const ImWchar c = io.InputQueueCharacters[i];
    // Only printable ASCII takes part in the search, so control characters and accented letters
    // are skipped.
    if (c < 0x20 || c >= 0x7F) continue;
    // An "m" and then an "a" half a second later search for "ma"; an "s" typed two seconds after
    // that starts again with "s". The pause is measured from the last accepted character, not from
    // the first.
    if (now - typed_at_ > kTypingPause) typed_.clear();
    typed_ += static_cast<char>(c);
    typed_at_ = now;
    browser.type(typed_);
    jumped = true;
  }
  if (pressed(ImGuiKey_Backspace)) {
    browser.enter_parent();
    typed_.clear();
  }
  std::vector<std::string> names;
  for (const FileBrowser::Entry& e : browser.entries())
    names.push_back(e.folder ? e.name + "/" : e.name);
  // list() works on a copy of the browser's selection, which is written back afterwards even when
  // nothing was chosen, so that plain arrow movement is kept.
  std::size_t selected = browser.selected();
  // Typing moved the selection outside list(), which would otherwise see no movement and leave the
  // match out of view.
  if (jumped) focus_list_ = true;
  const std::optional<std::size_t> chosen = list(names, selected, ImGui::GetContentRegionAvail().y);
  browser.select(selected);
  if (!chosen) return;
  // Taken before activate(), which may change the browser's state. This is the folder remembered
  // once a game has opened.
  const std::string before = browser.folder();
  const std::optional<std::string> file = browser.activate(*chosen);
  typed_.clear();
  // No file means there is nothing to open, so the menu stays here, drops the old refusal and
  // scrolls to the selection on the next frame.
  if (!file) {
    refused_.clear();
    focus_list_ = true;
    return;
  }
  if (palettes) {
    const std::string old = menu_.picture.palette;
    // apply_palette reads the path from the picture options, so the new one is put there first. If
    // loading fails, putting the old path back is enough, because the session's colours have not
    // been touched. The settings file is written only after success.
    menu_.picture.palette = *file;
    if (auto failure = apply_palette()) {
      refused_ = *failure;
      menu_.picture.palette = old;
      return;
    }
    remember("palette", toml_string(*file));
    show(Screen::Video);
    return;
  }
  if (auto failure = session_.open_game(*file)) {
    refused_ = *failure;  // the browser stays open on the refused file
    return;
  }
  menu_.folder = before;
  remember("folder", toml_string(before));
  session_.close_menu();
}

void MenuUi::build_recent() {
  const std::vector<std::string>& recent = session_.recent();
  if (recent.empty()) {
    ImGui::TextDisabled("No game opened yet");
    return;
  }
  if (!refused_.empty()) ImGui::TextColored(ImVec4(1, 0.5f, 0.4f, 1), "%s", refused_.c_str());
  // A copy, so the chosen path stays valid while open_game runs, whatever that does to the
  // session's own list.
  const std::vector<std::string> items = recent;
  const std::optional<std::size_t> chosen =
      list(items, selected_, ImGui::GetContentRegionAvail().y);
  if (!chosen) return;
  if (auto failure = session_.open_game(items[*chosen])) {
    refused_ = *failure;
    return;
  }
  session_.close_menu();
}

// Slots count from 1, the texture array from 0. Returns null when the session has no picture for
// the slot or the texture cannot be created, and build_slots then shows text instead. The texture
// stays owned by this object.
SDL_Texture* MenuUi::slot_texture(int slot) {
  const std::vector<std::uint8_t>* picture = session_.slot_picture(slot);
  // A reference to the array element, so a texture created below is kept for later frames and
  // freed by the destructor.
  SDL_Texture*& texture = slot_textures_[slot - 1];
  if (picture == nullptr) return nullptr;
  if (texture == nullptr) {
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                256, 240);
    if (texture == nullptr) return nullptr;
  }
  // Copied on every call, so a picture replaced by a new save shows at once. One row is 256 * 4 =
  // 1024 bytes, so the picture must hold 240 such rows, or 245760 bytes.
  SDL_UpdateTexture(texture, nullptr, picture->data(), 256 * 4);
  return texture;
}

void MenuUi::build_slots(bool save) {
  ImGui::TextDisabled(save ? "Return saves into the chosen slot" : "Return loads the chosen slot");
  std::vector<std::string> items;
  std::array<std::optional<std::string>, kSlots> when;
  for (int slot = 1; slot <= kSlots; ++slot) {
    when[slot - 1] = session_.slot_saved_at(slot);
    items.push_back("Slot " + std::to_string(slot) + ":  " +
                    (when[slot - 1] ? "saved " + *when[slot - 1] : std::string("empty")));
  }
  const float list_width = ImGui::GetContentRegionAvail().x * 0.55f;
  ImGui::BeginGroup();
  // list() takes the full width it is given, so this outer child holds it to 55 percent and leaves
  // the rest for the picture.
  ImGui::BeginChild("slots", ImVec2(list_width, ImGui::GetContentRegionAvail().y), false);
  const std::optional<std::size_t> chosen =
      list(items, selected_, ImGui::GetContentRegionAvail().y);
  ImGui::EndChild();
  ImGui::EndGroup();
  ImGui::SameLine();
  ImGui::BeginGroup();
  // The picture follows the highlighted row, not only a chosen one. Row 0 is slot 1.
  const int slot = static_cast<int>(selected_) + 1;
  if (SDL_Texture* texture = slot_texture(slot)) {
    const float pw = ImGui::GetContentRegionAvail().x;
    // Keeps the 256:240 shape: a column 200 wide gives a picture 187.5 high.
    ImGui::Image(static_cast<ImTextureID>(texture), ImVec2(pw, pw * 240.0f / 256.0f));
  } else {
    ImGui::TextDisabled(when[selected_] ? "(saved before this game started)" : "(empty)");
  }
  ImGui::EndGroup();
  if (!chosen) return;
  // Must come first, because the save and load actions below carry no slot number themselves.
  // Choosing an empty slot on the load screen still selects it, then returns with the menu open.
  session_.menu_action({KeyAction::Kind::ChooseSlot, 0, 0, static_cast<std::uint8_t>(*chosen + 1)});
  if (save) {
    session_.menu_action({KeyAction::Kind::SaveState});
    return;  // stays, so the new picture and time show
  }
  if (!when[*chosen]) return;
  session_.menu_action({KeyAction::Kind::LoadState});
  session_.close_menu();
}

// Takes a whole Settings, so callers must start from the session's current copy; a freshly built
// one would reset the other fields.
void MenuUi::change(const Settings& settings) {
  session_.change_settings(settings);
}

void MenuUi::build_input() {
  Settings s = session_.settings();
  for (int p = 0; p < kMaxPlayers; ++p) {
    if (p != 0) ImGui::SameLine();
    const std::string label = "Player " + std::to_string(p + 1);
    if (ImGui::RadioButton(label.c_str(), input_player_ == p)) input_player_ = p;
  }
  if (session_.binding()) {
    ImGui::TextColored(ImVec4(1, 0.9f, 0.3f, 1), "Press a key or button for it (Escape cancels)");
  } else {
    ImGui::TextDisabled("Set: press the key or button; Clear: unbound");
  }
  if (ImGui::BeginTable("bindings", 5, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) {
    ImGui::TableSetupColumn("Button");
    ImGui::TableSetupColumn("Keys");
    ImGui::TableSetupColumn("");
    ImGui::TableSetupColumn("Gamepad");
    ImGui::TableSetupColumn(" ");
    ImGui::TableHeadersRow();
    // Refers to the copy taken at the top, so a binding cleared in this frame disappears from the
    // table in the next one.
    const PlayerSettings& player = s.players[input_player_];
    for (std::size_t a = 0; a < kPadActions; ++a) {
      const auto action = static_cast<PadAction>(a);
      // The buttons have the same labels in every row, so the row number tells them apart; "##k"
      // and "##b" separate the key pair from the gamepad pair within a row.
      ImGui::PushID(static_cast<int>(a));
      ImGui::TableNextRow();
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(kActionLabels[a]);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(keys_text(player.keys[a]).c_str());
      ImGui::TableNextColumn();
      // The last argument selects the device: false for the keyboard, true for the gamepad.
      if (ImGui::SmallButton("Set##k")) session_.bind_next(input_player_, action, false);
      ImGui::SameLine();
      if (ImGui::SmallButton("Clear##k")) session_.clear_binding(input_player_, action, false);
      ImGui::TableNextColumn();
      ImGui::TextUnformatted(buttons_text(player.buttons[a]).c_str());
      ImGui::TableNextColumn();
      if (ImGui::SmallButton("Set##b")) session_.bind_next(input_player_, action, true);
      ImGui::SameLine();
      if (ImGui::SmallButton("Clear##b")) session_.clear_binding(input_player_, action, true);
      ImGui::PopID();
    }
    ImGui::EndTable();
  }
  ImGui::Separator();
  int rate = s.turbo_rate;
  if (ImGui::SliderInt("Turbo presses a second", &rate, 1, 30)) {
    s.turbo_rate = rate;
    change(s);
    write("play", "turbo_rate", std::to_string(rate));
  }
  // The index is cast to and from DeviceChoice and the word itself goes into the settings file, so
  // the order must match the enum.
  static constexpr const char* kChoices[] = {"auto", "on", "off"};
  int four = static_cast<int>(s.four_players);
  if (ImGui::Combo("Four players (next game)", &four, kChoices, 3)) {
    s.four_players = static_cast<DeviceChoice>(four);
    change(s);
    write("ports", "four_players", toml_string(kChoices[four]));
  }
  int zapper = static_cast<int>(s.zapper);
  if (ImGui::Combo("Zapper on port 2 (next game)", &zapper, kChoices, 3)) {
    s.zapper = static_cast<DeviceChoice>(zapper);
    change(s);
    write("ports", "zapper", toml_string(kChoices[zapper]));
  }
}

void MenuUi::build_video() {
  // A reference, not a copy: a change here is what picture() returns from then on, with no call to
  // the session.
  PictureOptions& o = menu_.picture;
  int scaling = static_cast<int>(o.scaling);
  ImGui::TextUnformatted("Scaling");
  if (ImGui::RadioButton("Fit the window", scaling == 0)) scaling = 0;
  ImGui::SameLine();
  if (ImGui::RadioButton("Whole multiples only", scaling == 1)) scaling = 1;
  // Choosing the button that is already set changes nothing, so the file is written only on a real
  // change. The button numbers are the values of Scaling, and those further down the values of
  // Aspect.
  if (scaling != static_cast<int>(o.scaling)) {
    o.scaling = static_cast<Scaling>(scaling);
    remember("scaling", toml_string(scaling_word(o.scaling)));
  }
  int aspect = static_cast<int>(o.aspect);
  ImGui::TextUnformatted("Pixel aspect");
  if (ImGui::RadioButton("Square", aspect == 0)) aspect = 0;
  ImGui::SameLine();
  if (ImGui::RadioButton("8:7 (the console's)", aspect == 1)) aspect = 1;
  ImGui::SameLine();
  if (ImGui::RadioButton("4:3 picture", aspect == 2)) aspect = 2;
  if (aspect != static_cast<int>(o.aspect)) {
    o.aspect = static_cast<Aspect>(aspect);
    remember("aspect", toml_string(aspect_word(o.aspect)));
  }
  if (ImGui::Checkbox("Crop 8 lines top and bottom (overscan)", &o.crop_overscan)) {
    remember("crop_overscan", o.crop_overscan ? "true" : "false");
  }
  if (ImGui::Checkbox("Smooth scaling", &o.smooth)) remember("smooth", o.smooth ? "true" : "false");
  ImGui::Separator();
  ImGui::Text("Palette: %s", o.palette.empty() ? "built-in" : o.palette.c_str());
  if (ImGui::Button("Choose a palette file...")) show(Screen::Palette);
  ImGui::SameLine();
  if (ImGui::Button("Built-in colours")) {
    o.palette.clear();
    remember("palette", toml_string(""));
    apply_palette();
  }
}

// The session's colours are set only once the file has loaded, so on failure it keeps the ones it
// had.
std::optional<std::string> MenuUi::apply_palette() {
  if (menu_.picture.palette.empty()) {
    session_.set_colors(std::nullopt);
    return std::nullopt;
  }
  auto colors = load_palette_file(menu_.picture.palette);
  if (!colors) return colors.error();
  session_.set_colors(colors.value());
  return std::nullopt;
}

void MenuUi::build_sound() {
  Settings s = session_.settings();
  bool on = session_.sound_on();
  if (ImGui::Checkbox("Sound on", &on)) {
    s.sound_on = on;
    change(s);
    write("sound", "on", on ? "true" : "false");
  }
  int volume = s.volume;
  if (ImGui::SliderInt("Volume (%)", &volume, 0, 100)) {
    s.volume = volume;
    change(s);
  }
  // Volume is applied at each step of the drag but written once, on release. ImGui answers this
  // for the last item drawn, so nothing may be drawn between the slider and this test.
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    write("sound", "volume", std::to_string(session_.settings().volume));
  }
}

void MenuUi::build_emulation() {
  Settings s = session_.settings();
  // Region is cast to and from this index, so the words must stay in the enum's order.
  static constexpr const char* kRegions[] = {"auto", "ntsc", "pal", "dendy"};
  int region = static_cast<int>(s.region);
  if (ImGui::Combo("Region (from the next start)", &region, kRegions, 4)) {
    s.region = static_cast<Region>(region);
    change(s);
    write("video", "region", toml_string(kRegions[region]));
  }
  bool limit = s.sprite_limit == 8;
  if (ImGui::Checkbox("8 sprites per line, as the hardware", &limit)) {
    s.sprite_limit = limit ? 8 : 255;
    change(s);
    // The file holds either the bare number 8 or a quoted word, which therefore carries its own
    // TOML quotes.
    write("video", "sprite_limit", limit ? "8" : "\"unlimited\"");
  }
  bool hardware = s.accuracy == Accuracy::Hardware;
  if (ImGui::Checkbox("Hardware-exact timing (open bus, dummy reads, NMI and DMA)", &hardware)) {
    s.accuracy = hardware ? Accuracy::Hardware : Accuracy::Default;
    change(s);
    write("play", "accuracy", toml_string(accuracy_name(s.accuracy)));
  }
  int rewind = s.rewind_seconds;
  if (ImGui::SliderInt("Rewind seconds (0: off)", &rewind, 0, 600)) {
    s.rewind_seconds = rewind;
    change(s);
  }
  // Written once the slider is let go, not on every step of the drag.
  if (ImGui::IsItemDeactivatedAfterEdit()) {
    write("play", "rewind_seconds", std::to_string(session_.settings().rewind_seconds));
  }
  int ahead = s.run_ahead;
  if (ImGui::SliderInt("Run-ahead frames (a press shows sooner)", &ahead, 0, 2)) {
    s.run_ahead = ahead;
    change(s);
    write("play", "run_ahead", std::to_string(ahead));
  }
  int ff = s.fast_forward_limit;
  if (ImGui::SliderInt("Fast-forward limit (0: unlimited)", &ff, 0, 16)) {
    // A limit of 1 is not kept: 1 becomes 2, while 0 stays unlimited and 3 stays 3. The adjusted
    // value is the one written to the file.
    s.fast_forward_limit = ff == 1 ? 2 : ff;
    change(s);
    write("play", "fast_forward",
          s.fast_forward_limit == 0 ? "\"unlimited\"" : std::to_string(s.fast_forward_limit));
  }
}

// Copies text into a fixed field, cut to fit.
template <std::size_t N>
void fill_field(std::array<char, N>& field, const std::string& text) {
  // Zeroing first ends the text, since copy() adds no terminator. A 64-byte field takes at most 63
  // bytes, and the last one stays zero.
  field.fill('\0');
  text.copy(field.data(), N - 1);
}

// A name typed into a field, on one line so that the cheats file keeps one entry a line.
template <std::size_t N>
std::string field_text(const std::array<char, N>& field) {
  std::string text(field.data());
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The running game's cheats: each entry on or off, named, deleted; new ones added by code.
// Every change applies at once and is written to the game's cheats file.
void MenuUi::build_cheats() {
  if (!session_.game_loaded()) {
    ImGui::TextWrapped("Open a game first: each game has its own cheats.");
    return;
  }
  // Edits go into this copy; the session sees them only through set_cheat_entries at the end.
  std::vector<CheatEntry> entries = session_.cheat_list().entries;
  // The name fields must outlive the frame, because ImGui edits them in place. They are filled
  // when the counts differ, which is also how clearing cheat_names_ asks for a refill.
  if (cheat_names_.size() != entries.size()) {
    cheat_names_.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) fill_field(cheat_names_[i], entries[i].name);
  }
  bool changed = false;
  std::optional<std::size_t> deleted;
  if (entries.empty()) ImGui::TextDisabled("No cheats for this game yet.");
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ImGui::PushID(static_cast<int>(i));
    changed |= ImGui::Checkbox("##on", &entries[i].enabled);
    ImGui::SameLine();
    ImGui::TextUnformatted(entries[i].code.c_str());
    ImGui::SameLine(140.0f);
    ImGui::SetNextItemWidth(220.0f);
    // A name is taken on Enter or when the field is left after an edit, not on each letter, which
    // would write the cheats file again and again.
    if (ImGui::InputText("##name", cheat_names_[i].data(), cheat_names_[i].size(),
                         ImGuiInputTextFlags_EnterReturnsTrue) ||
        ImGui::IsItemDeactivatedAfterEdit()) {
      entries[i].name = field_text(cheat_names_[i]);
      changed = true;
    }
    ImGui::SameLine();
    // Only noted here and erased after the loop, since erasing now would shift the entries out of
    // step with their name fields.
    if (ImGui::SmallButton("Delete")) deleted = i;
    ImGui::PopID();
  }
  ImGui::Separator();
  ImGui::TextUnformatted("Add a Game Genie code or ADDR:VALUE[:COMPARE]");
  ImGui::SetNextItemWidth(120.0f);
  ImGui::InputText("Code", new_cheat_code_.data(), new_cheat_code_.size());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(200.0f);
  ImGui::InputText("Name", new_cheat_name_.data(), new_cheat_name_.size());
  ImGui::SameLine();
  if (ImGui::Button("Add") && new_cheat_code_[0] != '\0') {
    entries.push_back({field_text(new_cheat_code_), field_text(new_cheat_name_), true});
    changed = true;
  }
  if (deleted) {
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(*deleted));
    changed = true;
  }
  if (changed) {
    // Worked out before the entries are moved away: 3 cheats in the session and 4 here means one
    // is being added.
    const bool adding = entries.size() > session_.cheat_list().entries.size();
    if (auto failure = session_.set_cheat_entries(std::move(entries))) {
      refused_ = *failure;
    } else {
      refused_.clear();
      if (adding) {
        // Emptied only after success, so a refused code stays in its field to be corrected.
        new_cheat_code_.fill('\0');
        new_cheat_name_.fill('\0');
      }
    }
    cheat_names_.clear();  // taken afresh from the list next time
  }
  if (!refused_.empty()) ImGui::TextColored(ImVec4(1.0f, 0.4f, 0.4f, 1.0f), "%s", refused_.c_str());
}

void MenuUi::build_about() {
  // Joined to the text by the compiler, so VARN_MENU_VERSION has to be defined as a quoted string.
  ImGui::TextUnformatted("VARN Emulator " VARN_MENU_VERSION);
  ImGui::TextWrapped("A Nintendo Entertainment System / Famicom emulator.");
  ImGui::Separator();
  ImGui::TextUnformatted("Libraries");
  ImGui::BulletText("SDL2 (zlib licence)");
  ImGui::BulletText("SDL2_ttf and FreeType (zlib; FreeType licence)");
  ImGui::BulletText("Dear ImGui %s (MIT licence)", IMGUI_VERSION);
  ImGui::BulletText("toml++ (MIT licence)");
  ImGui::BulletText("fontconfig (MIT-style licence)");
  ImGui::BulletText("zlib, bzip2, xz / liblzma, zstd (zlib; bzip2; public domain; BSD)");
  ImGui::BulletText("libpng (libpng licence)");
}
