/*
 * Turns the message board's texts into textures and draws them over a band at the bottom of the
 * picture. draw() compares the board's revision with the one last rendered and calls
 * render_lines() only when they differ, so an unchanged board costs a fill and a few copies per
 * frame. The overlay owns the font and the textures but not the renderer, which must outlive it.
 */
#include "text_overlay.h"

#include "emulator.h"
#include "font_lookup.h"

namespace {

// Text is rendered at 3 device pixels per logical pixel, the default window's scale, so it is
// sharp there and scales with the picture in larger windows and full screen.
constexpr int kTextScale = 3;
constexpr int kFontPixels = 20;
constexpr int kMargin = 4;  // logical pixels around the text
constexpr int kWrapPixels = (kFrameWidth - 2 * kMargin) * kTextScale;
constexpr SDL_Color kTextColour{255, 255, 255, 255};
constexpr Uint8 kBandAlpha = 176;

}  // namespace

Result<std::unique_ptr<TextOverlay>> TextOverlay::open(SDL_Renderer* renderer) {
  using R = Result<std::unique_ptr<TextOverlay>>;
  auto font_file = find_message_font();
  if (!font_file) return R::failure(font_file.error());
  if (TTF_Init() != 0) return R::failure(TTF_GetError());
  TTF_Font* font = TTF_OpenFont(font_file.value().c_str(), kFontPixels);
  if (font == nullptr) {
    // The error text is copied before TTF_Quit() shuts the library down.
    std::string reason = font_file.value() + ": " + TTF_GetError();
    TTF_Quit();
    return R::failure(std::move(reason));
  }
  return std::unique_ptr<TextOverlay>(new TextOverlay(renderer, font));
}

TextOverlay::~TextOverlay() {
  // Textures go first, then the font, and the library last, since a font must be closed while
  // SDL2_ttf is still initialised.
  release_lines();
  TTF_CloseFont(font_);
  TTF_Quit();
}

void TextOverlay::release_lines() {
  for (const RenderedLine& line : lines_) SDL_DestroyTexture(line.texture);
  lines_.clear();
}

std::optional<std::string> TextOverlay::render_lines(const MessageBoard& board) {
  release_lines();
  // Recorded before rendering, so a failure is reported once and not tried again until the board
  // changes.
  rendered_revision_ = board.revision();
  std::vector<const std::string*> texts;
  if (!board.standing().empty()) texts.push_back(&board.standing());
  for (const MessageBoard::Line& line : board.lines()) texts.push_back(&line.text);
  for (const std::string* text : texts) {
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font_, text->c_str(), kTextColour, kWrapPixels);
    if (surface == nullptr) return std::string(TTF_GetError());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    const int width = surface->w;
    const int height = surface->h;
    SDL_FreeSurface(surface);
    if (texture == nullptr) return std::string(SDL_GetError());
    lines_.push_back({texture, width, height});
  }
  return std::nullopt;
}

std::optional<std::string> TextOverlay::draw(const MessageBoard& board) {
  if (board.revision() != rendered_revision_) {
    if (auto failure = render_lines(board)) return failure;
  }
  if (lines_.empty()) return std::nullopt;

  int text_height = 0;
  for (const RenderedLine& line : lines_) text_height += line.height;
  // Rounded up so the text never reaches into the bottom margin: 73 texture pixels take 25 logical
  // ones, giving y = 240 - 4 - 25 = 211 and a band from 207 down.
  int y = kFrameHeight - kMargin - (text_height + kTextScale - 1) / kTextScale;
  const SDL_Rect band{0, y - kMargin, kFrameWidth, kFrameHeight - (y - kMargin)};

  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, kBandAlpha);
  // The result is held until colour and blend mode are reset, so a failed fill leaves them reset
  // too.
  const int filled = SDL_RenderFillRect(renderer_, &band);
  // The picture is drawn on a cleared black background: leave the draw colour as it was.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (filled != 0) return std::string(SDL_GetError());

  for (const RenderedLine& line : lines_) {
    const SDL_Rect where{kMargin, y, line.width / kTextScale, line.height / kTextScale};
    if (SDL_RenderCopy(renderer_, line.texture, nullptr, &where) != 0) {
      return std::string(SDL_GetError());
    }
    y += line.height / kTextScale;
  }
  return std::nullopt;
}
