/*
 * Puts Dear ImGui on an SDL2 renderer: open finds a font, creates the ImGui context, starts the
 * SDL2 input back end and uploads the font atlas as a texture, undoing the earlier steps when a
 * later one fails. After that, a frame takes events through process_event, then new_frame, then
 * the widgets, then render, which turns ImGui's draw lists into SDL geometry calls. The ImGui
 * context is global state that these methods share, so they depend on open having succeeded.
 */
#include "imgui_renderer.h"

#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cstddef>

#include "font_lookup.h"

namespace {

constexpr float kFontPixels = 18.0f;

// The font atlas as a texture of the renderer.
SDL_Texture* font_texture(SDL_Renderer* renderer) {
  ImGuiIO& io = ImGui::GetIO();
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  // ImGui owns these pixels; they are only copied into the texture here and must not be freed.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // ImGui's RGBA bytes are the memory order ABGR8888 reads on a little-endian host.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STATIC, width, height);
  if (texture == nullptr) return nullptr;
  // The pitch is bytes per row at four bytes a pixel: an atlas 512 wide has rows of 2048 bytes.
  if (SDL_UpdateTexture(texture, nullptr, pixels, width * 4) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  // Draw commands carry this id back, and render casts it to the SDL_Texture to draw with.
  io.Fonts->SetTexID(static_cast<ImTextureID>(texture));
  return texture;
}

void set_style() {
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 4.0f;
  style.FrameRounding = 3.0f;
  style.WindowBorderSize = 1.0f;
  style.Colors[ImGuiCol_WindowBg].w = 0.94f;
}

}  // namespace

Result<std::unique_ptr<ImGuiLayer>> ImGuiLayer::open(SDL_Window* window, SDL_Renderer* renderer) {
  using R = Result<std::unique_ptr<ImGuiLayer>>;
  // Looked up before any ImGui state exists, so a missing font needs no cleanup.
  auto font_file = find_message_font();
  if (!font_file) return R::failure(font_file.error());
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written to the working folder
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  set_style();
  if (io.Fonts->AddFontFromFileTTF(font_file.value().c_str(), kFontPixels) == nullptr) {
    ImGui::DestroyContext();
    return R::failure(font_file.value() + ": the menu's font could not be read");
  }
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
    ImGui::DestroyContext();
    return R::failure("the menu's input could not be set up");
  }
  SDL_Texture* font = font_texture(renderer);
  if (font == nullptr) {
    // SDL's error text is copied first, because the shutdown calls below may replace it.
    std::string reason = SDL_GetError();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return R::failure(std::move(reason));
  }
  return std::unique_ptr<ImGuiLayer>(new ImGuiLayer(renderer, font));
}

ImGuiLayer::~ImGuiLayer() {
  // The back end keeps its data in the ImGui context, so it shuts down while that context still
  // exists. The renderer must outlive this object, since the font texture belongs to it.
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  SDL_DestroyTexture(font_);
}

void ImGuiLayer::process_event(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void ImGuiLayer::new_frame() {
  ImGui_ImplSDL2_NewFrame();
  // The renderer draws in window pixels: no high-density scale of its own.
  ImGui::GetIO().DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  ImGui::NewFrame();
}

std::optional<std::string> ImGuiLayer::render() {
  ImGui::Render();
  const ImDrawData* data = ImGui::GetDrawData();
  const ImVec2 origin = data->DisplayPos;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback != nullptr) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      // ClipRect holds two corners, while SDL wants a position relative to the display origin and
      // a size: corners (10, 20) and (110, 70) with origin (0, 0) give x 10, y 20, w 100, h 50.
      const SDL_Rect clip{static_cast<int>(cmd.ClipRect.x - origin.x),
                          static_cast<int>(cmd.ClipRect.y - origin.y),
                          static_cast<int>(cmd.ClipRect.z - cmd.ClipRect.x),
                          static_cast<int>(cmd.ClipRect.w - cmd.ClipRect.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer_, &clip);
      // Indices count from the command's own first vertex, so the base pointer moves by VtxOffset
      // and the vertex count passed below shrinks by the same amount.
      const ImDrawVert* first = vertices + cmd.VtxOffset;
      const auto* bytes = reinterpret_cast<const std::byte*>(first);
      // ImGui's packed colour is red, green, blue, alpha in memory: SDL_Color's layout.
      const int drawn = SDL_RenderGeometryRaw(
          renderer_, static_cast<SDL_Texture*>(cmd.GetTexID()),
          reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, pos)), sizeof(ImDrawVert),
          reinterpret_cast<const SDL_Color*>(bytes + offsetof(ImDrawVert, col)), sizeof(ImDrawVert),
          reinterpret_cast<const float*>(bytes + offsetof(ImDrawVert, uv)), sizeof(ImDrawVert),
          list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset), indices + cmd.IdxOffset,
          static_cast<int>(cmd.ElemCount), sizeof(ImDrawIdx));
      if (drawn != 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return std::string(SDL_GetError());
      }
    }
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  return std::nullopt;
}
