#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "message_board.h"

// Draws the message board's lines over the picture: white text on a dark, half-transparent
// band along the bottom, in the renderer's 256 x 240 logical space.
class TextOverlay {
 public:
  // The overlay, or the reason messages cannot be drawn (no font, SDL2_ttf failed).
  static Result<std::unique_ptr<TextOverlay>> open(SDL_Renderer* renderer);
  TextOverlay(const TextOverlay&) = delete;
  TextOverlay& operator=(const TextOverlay&) = delete;
  ~TextOverlay();

  // SDL2's error text when drawing failed.
  std::optional<std::string> draw(const MessageBoard& board);
  // The messages' font, for other text in the window.
  TTF_Font* font() const { return font_; }

 private:
  struct RenderedLine {
    SDL_Texture* texture;
    int width;  // pixels of the texture
    int height;
  };

  TextOverlay(SDL_Renderer* renderer, TTF_Font* font) : renderer_(renderer), font_(font) {}
  std::optional<std::string> render_lines(const MessageBoard& board);
  void release_lines();

  SDL_Renderer* renderer_;
  TTF_Font* font_;
  std::vector<RenderedLine> lines_;
  std::uint64_t rendered_revision_ = ~std::uint64_t{0};
};
