#pragma once
#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "file_browser.h"
#include "menu_settings.h"
#include "session.h"
#include "settings_file.h"

// The screens of the in-window menu, drawn with Dear ImGui over the paused picture: the main
// list, the file browser, recent games, the save and load slots with their pictures, the
// settings screens and About. Built anew every drawn frame from the session's state.
class MenuUi {
 public:
  MenuUi(Session& session, SDL_Renderer* renderer, MenuSettings& menu, SettingsFile* file);
  MenuUi(const MenuUi&) = delete;
  MenuUi& operator=(const MenuUi&) = delete;
  ~MenuUi();

  // Builds the menu (or, while it is closed, the thin bar shown when the pointer is at the
  // window's top edge) between ImGuiLayer::new_frame and render.
  void build(int window_width, int window_height, int pointer_y);
  // Escape while the menu is open: the screen before, or the menu closes.
  void back();
  // The picture options chosen; changes with every choice.
  const PictureOptions& picture() const { return menu_.picture; }
  // Loads the palette file of the picture options into the session; the reason when it failed.
  std::optional<std::string> apply_palette();

  enum class Screen : std::uint8_t {
    Main,
    Open,
    Recent,
    Save,
    Load,
    Input,
    Video,
    Sound,
    Emulation,
    About,
    Palette,
    Cheats
  };
  Screen screen() const { return screen_; }

 private:
  void show(Screen screen);
  void build_main();
  void build_browser(FileBrowser& browser, bool palettes);
  void build_recent();
  void build_slots(bool save);
  void build_input();
  void build_video();
  void build_sound();
  void build_emulation();
  void build_about();
  void build_cheats();
  // A list the keys walk (Up, Down, Home, End, Return) and the mouse clicks; the entry chosen.
  std::optional<std::size_t> list(const std::vector<std::string>& items, std::size_t& selected,
                                  float height);
  // Writes a [menu] setting, or another table's; a failure is reported.
  void remember(std::string_view key, const std::string& value);
  void write(std::string_view table, std::string_view key, const std::string& value);
  void change(const Settings& settings);
  SDL_Texture* slot_texture(int slot);

  Session& session_;
  SDL_Renderer* renderer_;
  MenuSettings& menu_;
  SettingsFile* file_;
  Screen screen_ = Screen::Main;
  std::size_t selected_ = 0;
  std::unique_ptr<FileBrowser> browser_;
  std::unique_ptr<FileBrowser> palettes_;
  std::string refused_;  // why the last file chosen in the browser was refused
  std::string typed_;
  std::chrono::steady_clock::time_point typed_at_;
  bool focus_list_ = true;
  bool was_open_ = false;  // the menu was open when last built
  int input_player_ = 0;
  // The Cheats screen's fields: a name being edited per entry, and the entry being added.
  std::vector<std::array<char, 64>> cheat_names_;
  std::array<char, 32> new_cheat_code_{};
  std::array<char, 64> new_cheat_name_{};
  std::array<SDL_Texture*, kSlots> slot_textures_{};
};
