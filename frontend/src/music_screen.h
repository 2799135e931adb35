#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <optional>
#include <string>
#include <vector>

#include "emulator.h"

// What the window shows while a music file plays: its title, artist, copyright and the song
// number over a plain background, in the renderer's 256 x 240 logical space.
class MusicScreen {
 public:
  // Borrows the renderer and the font, which must outlive it.
  MusicScreen(SDL_Renderer* renderer, TTF_Font* font) : renderer_(renderer), font_(font) {}
  MusicScreen(const MusicScreen&) = delete;
  MusicScreen& operator=(const MusicScreen&) = delete;
  ~MusicScreen() { release_lines(); }

  // SDL2's error text when drawing failed.
  std::optional<std::string> draw(const MusicInfo& music);

 private:
  struct RenderedLine {
    SDL_Texture* texture;
    int width;  // pixels of the texture
    int height;
  };

  std::optional<std::string> render_lines(const std::vector<std::string>& texts);
  void release_lines();

  SDL_Renderer* renderer_;
  TTF_Font* font_;
  std::vector<std::string> rendered_texts_;
  std::vector<RenderedLine> lines_;
};

// The lines the screen shows for a music file, top to bottom (empty texts are left out).
std::vector<std::string> music_screen_lines(const MusicInfo& music);
