/*
 * Turns a music file's details into centred lines of text on a plain background. Drawing builds
 * the wanted strings first and compares them with those last rasterised, so fonts and textures are
 * touched only when a text changes, such as on a new track. The textures are owned here and freed
 * before a new set is made and on destruction.
 */
#include "music_screen.h"

#include <algorithm>

namespace {

// As the message overlay: text rendered at 3 device pixels per logical pixel.
constexpr int kTextScale = 3;
constexpr int kLineGap = 4;  // logical pixels between lines
constexpr SDL_Color kTextColour{255, 255, 255, 255};
constexpr SDL_Color kBackground{16, 24, 56, 255};

}  // namespace

std::vector<std::string> music_screen_lines(const MusicInfo& music) {
  std::vector<std::string> lines;
  for (const std::string* text : {&music.title, &music.artist, &music.copyright}) {
    if (!text->empty()) lines.push_back(*text);
  }
  lines.push_back("Track " + std::to_string(music.song) + " of " + std::to_string(music.songs));
  if (music.songs > 1) lines.push_back("Left / Right: previous / next track");
  return lines;
}

void MusicScreen::release_lines() {
  for (const RenderedLine& line : lines_) SDL_DestroyTexture(line.texture);
  lines_.clear();
  rendered_texts_.clear();
}

std::optional<std::string> MusicScreen::render_lines(const std::vector<std::string>& texts) {
  release_lines();
  for (const std::string& text : texts) {
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), kTextColour);
    if (surface == nullptr) return std::string(TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The size is read before the surface is freed; the texture is checked only afterwards, so a
    // failure leaks no surface.
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) return std::string(SDL_GetError());
    lines_.push_back({texture, width, height});
  }
  // Set only once all lines succeeded: after a failure it stays empty, which never equals the
  // wanted texts (the track line is always there), so the next draw tries again.
  rendered_texts_ = texts;
  return std::nullopt;
}

std::optional<std::string> MusicScreen::draw(const MusicInfo& music) {
  const std::vector<std::string> texts = music_screen_lines(music);
  if (texts != rendered_texts_) {
    if (auto failure = render_lines(texts)) return failure;
  }
  SDL_SetRenderDrawColor(renderer_, kBackground.r, kBackground.g, kBackground.b, kBackground.a);
  const SDL_Rect whole{0, 0, kFrameWidth, kFrameHeight};
  const int filled = SDL_RenderFillRect(renderer_, &whole);
  // The picture is drawn on a cleared black background: leave the draw colour as it was.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (filled != 0) return std::string(SDL_GetError());

  int height = 0;
  for (const RenderedLine& line : lines_) height += line.height / kTextScale + kLineGap;
  int y = (kFrameHeight - height) / 2;
  for (const RenderedLine& line : lines_) {
    // A line wider than the picture is shrunk to fit it.
    const int width = std::min(line.width / kTextScale, kFrameWidth - 8);
    const SDL_Rect where{(kFrameWidth - width) / 2, y, width, line.height / kTextScale};
    if (SDL_RenderCopy(renderer_, line.texture, nullptr, &where) != 0) {
      return std::string(SDL_GetError());
    }
    y += line.height / kTextScale + kLineGap;
  }
  return std::nullopt;
}
