#include "sdl_app.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "pacing.h"
#include "sdl_devices.h"
#include "session.h"

namespace {

constexpr int kWindowWidth = 768;
constexpr int kWindowHeight = 720;
constexpr int kAudioFrequency = 44100;

// Owns the SDL2 objects of the run; released in reverse order when the program ends.
struct SdlHandles {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;

  SdlHandles() = default;
  SdlHandles(const SdlHandles&) = delete;
  SdlHandles& operator=(const SdlHandles&) = delete;
  ~SdlHandles() {
    if (audio != 0) SDL_CloseAudioDevice(audio);
    if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

int fatal(const std::string& text) {
  std::cerr << text << '\n';
  return 1;
}

int fatal_sdl() {
  return fatal(SDL_GetError());
}

// Start-up steps up to and including the renderer's logical size, in SDL2's required order.
bool open_video_and_audio(SdlHandles& sdl) {
  if (SDL_Init(0) != 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  sdl.window = SDL_CreateWindow("VARN Emulator", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
  if (sdl.window == nullptr) return false;
  // Accelerated only, no vertical sync: the loop paces itself by the wall clock.
  sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_ACCELERATED);
  if (sdl.renderer == nullptr) return false;
  return SDL_RenderSetLogicalSize(sdl.renderer, kFrameWidth, kFrameHeight) == 0;
}

bool open_input() {
  return SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0 && SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
}

bool open_texture_and_audio_device(SdlHandles& sdl) {
  // ABGR8888 on a little-endian host reads memory as red, green, blue, alpha: the frame's order.
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                  kFrameWidth, kFrameHeight);
  if (sdl.texture == nullptr) return false;
  SDL_AudioSpec desired{};
  desired.freq = kAudioFrequency;
  desired.format = AUDIO_F32LSB;
  desired.channels = 1;
  desired.samples = 0;         // SDL2 picks the buffer size
  desired.callback = nullptr;  // queue mode
  // No allowed changes: SDL2 converts to whatever the device needs. Opened paused.
  sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &desired, nullptr, 0);
  return sdl.audio != 0;
}

std::optional<InputEvent> to_input_event(const SDL_Event& event) {
  using K = InputEvent::Kind;
  switch (event.type) {
    case SDL_KEYDOWN: return InputEvent{K::KeyDown, event.key.keysym.sym};
    case SDL_KEYUP: return InputEvent{K::KeyUp, event.key.keysym.sym};
    case SDL_CONTROLLERBUTTONDOWN: return InputEvent{K::ControllerButtonDown, event.cbutton.button};
    case SDL_CONTROLLERBUTTONUP: return InputEvent{K::ControllerButtonUp, event.cbutton.button};
    case SDL_CONTROLLERAXISMOTION:
      return InputEvent{K::ControllerAxis, event.caxis.axis, event.caxis.value};
    case SDL_CONTROLLERDEVICEADDED: return InputEvent{K::ControllerAdded, event.cdevice.which};
    default: return std::nullopt;
  }
}

// Frees the texts SDL2 hands over with drop and text-editing events.
void release_event_text(SDL_Event& event) {
  switch (event.type) {
    case SDL_DROPFILE:
    case SDL_DROPTEXT:
      SDL_free(event.drop.file);
      event.drop.file = nullptr;
      break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
    case SDL_TEXTEDITING_EXT:
      SDL_free(event.editExt.text);
      event.editExt.text = nullptr;
      break;
#endif
    default: break;
  }
}

// Handles every pending event; the exit status once the program should end.
std::optional<int> handle_pending_events(Session& session) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (event.type == SDL_QUIT) {
      session.quit();
      return 0;
    }
    if (event.type == SDL_DROPFILE && event.drop.file != nullptr) {
      const std::string path(event.drop.file);
      release_event_text(event);
      session.drop_file(path);
      continue;
    }
    release_event_text(event);
    if (std::optional<InputEvent> input = to_input_event(event)) {
      if (FatalError failure = session.handle_input(*input)) return fatal(*failure);
    }
  }
  return std::nullopt;
}

FatalError draw(const SdlHandles& sdl, std::span<const std::uint8_t> frame) {
  if (frame.size() < kFrameBytes) return std::string("frame buffer is smaller than 256 x 240");
  if (SDL_RenderClear(sdl.renderer) != 0) return "Could not clear: " + std::string(SDL_GetError());
  if (SDL_UpdateTexture(sdl.texture, nullptr, frame.data(), kFrameWidth * 4) != 0 ||
      SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, nullptr) != 0) {
    return std::string(SDL_GetError());
  }
  SDL_RenderPresent(sdl.renderer);
  return std::nullopt;
}

int run_loop(Session& session, const SdlHandles& sdl) {
  using Clock = std::chrono::steady_clock;
  for (;;) {
    const Clock::time_point start = Clock::now();
    if (FatalError failure = session.run_frames()) return fatal(*failure);
    if (std::optional<int> status = handle_pending_events(session)) return *status;
    if (FatalError failure = draw(sdl, session.game().console->frame_rgba())) {
      return fatal(*failure);
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
    std::this_thread::sleep_for(rest_of_frame(session.frame_duration(), elapsed));
  }
}

}  // namespace

int run_desktop(const DesktopParts& parts) {
  SdlHandles sdl;
  if (!open_video_and_audio(sdl) || !open_input()) return fatal_sdl();
  std::unique_ptr<Emulator> empty_console = parts.make_empty();
  if (!open_texture_and_audio_device(sdl)) return fatal_sdl();

  SdlAudio audio(sdl.audio);
  SdlWindow window(sdl.window);
  SdlControllers controllers;
  Session session(std::move(empty_console), parts.open_game,
                  {audio, window, controllers, parts.files, std::cout, std::cerr});
  return run_loop(session, sdl);
}
