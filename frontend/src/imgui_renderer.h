#pragma once
#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "common/result.h"

// Dear ImGui in the window: the library's SDL2 platform back end for input, and drawing through
// SDL_RenderGeometry on the window's own renderer, with a font found through fontconfig. One
// per program; it owns the ImGui context.
class ImGuiLayer {
 public:
  static Result<std::unique_ptr<ImGuiLayer>> open(SDL_Window* window, SDL_Renderer* renderer);
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;
  ~ImGuiLayer();

  // Hands an event to ImGui (mouse, keys, text, window focus).
  void process_event(const SDL_Event& event);
  void new_frame();
  // Draws what was built since new_frame over the picture, in window pixels; SDL2's error text
  // when drawing failed.
  std::optional<std::string> render();

 private:
  ImGuiLayer(SDL_Renderer* renderer, SDL_Texture* font) : renderer_(renderer), font_(font) {}
  SDL_Renderer* renderer_;
  SDL_Texture* font_;
};
