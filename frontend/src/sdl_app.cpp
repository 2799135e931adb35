#include "sdl_app.h"

#include <SDL.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "music_screen.h"
#include "pacing.h"
#include "sdl_devices.h"
#include "session.h"
#include "silent_audio.h"
#include "text_overlay.h"

namespace {

constexpr int kWindowWidth = 768;
constexpr int kWindowHeight = 720;

// Owns the SDL2 objects of the run; released in reverse order when the program ends.
struct SdlHandles {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  SDL_AudioDeviceID audio = 0;
  // Why there is no audio device, when there is none.
  std::string audio_failure;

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

// Start-up steps up to and including the renderer's logical size, in SDL2's required order. A
// machine without sound (no server, no device) still gets a window: the audio failure is kept
// and the program runs silent.
bool open_video_and_audio(SdlHandles& sdl) {
  if (SDL_Init(0) != 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) sdl.audio_failure = SDL_GetError();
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

bool open_texture(SdlHandles& sdl) {
  // ABGR8888 on a little-endian host reads memory as red, green, blue, alpha: the frame's order.
  sdl.texture = SDL_CreateTexture(sdl.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET,
                                  kFrameWidth, kFrameHeight);
  return sdl.texture != nullptr;
}

void open_audio_device(SdlHandles& sdl) {
  if (!sdl.audio_failure.empty()) return;
  SDL_AudioSpec desired{};
  desired.freq = kAudioRate;
  desired.format = AUDIO_F32LSB;
  desired.channels = 1;
  desired.samples = 0;         // SDL2 picks the buffer size
  desired.callback = nullptr;  // queue mode
  // No allowed changes: SDL2 converts to whatever the device needs. Opened paused.
  sdl.audio = SDL_OpenAudioDevice(nullptr, 0, &desired, nullptr, 0);
  if (sdl.audio == 0) sdl.audio_failure = SDL_GetError();
}

InputEvent controller_event(InputEvent::Kind kind, int code, SDL_JoystickID which,
                            std::int16_t value = 0) {
  InputEvent e{kind, code, value};
  e.device = which;
  return e;
}

InputEvent mouse_event(InputEvent::Kind kind, int code, int x, int y) {
  InputEvent e{kind, code};
  e.x = x;
  e.y = y;
  return e;
}

// Mouse positions arrive in the renderer's 256 x 240 logical pixels (SDL2 scales them).
std::optional<InputEvent> to_input_event(const SDL_Event& event) {
  using K = InputEvent::Kind;
  switch (event.type) {
    case SDL_KEYDOWN: return InputEvent{K::KeyDown, event.key.keysym.sym, 0, event.key.repeat != 0};
    case SDL_KEYUP: return InputEvent{K::KeyUp, event.key.keysym.sym};
    case SDL_CONTROLLERBUTTONDOWN:
      return controller_event(K::ControllerButtonDown, event.cbutton.button, event.cbutton.which);
    case SDL_CONTROLLERBUTTONUP:
      return controller_event(K::ControllerButtonUp, event.cbutton.button, event.cbutton.which);
    case SDL_CONTROLLERAXISMOTION:
      return controller_event(K::ControllerAxis, event.caxis.axis, event.caxis.which,
                              event.caxis.value);
    case SDL_CONTROLLERDEVICEADDED: return InputEvent{K::ControllerAdded, event.cdevice.which};
    case SDL_CONTROLLERDEVICEREMOVED:
      return controller_event(K::ControllerRemoved, 0, event.cdevice.which);
    case SDL_MOUSEMOTION: return mouse_event(K::MouseMotion, 0, event.motion.x, event.motion.y);
    case SDL_MOUSEBUTTONDOWN:
      return mouse_event(K::MouseButtonDown, event.button.button, event.button.x, event.button.y);
    case SDL_MOUSEBUTTONUP:
      return mouse_event(K::MouseButtonUp, event.button.button, event.button.x, event.button.y);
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

// What the loop must do after an event: go on, draw the window again, or end.
struct EventOutcome {
  std::optional<int> exit_status;
  bool window_changed = false;
};

EventOutcome handle_event(Session& session, SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    session.quit();
    return {0};
  }
  if (event.type == SDL_WINDOWEVENT) return {std::nullopt, true};
  if (event.type == SDL_DROPFILE && event.drop.file != nullptr) {
    const std::string path(event.drop.file);
    release_event_text(event);
    session.drop_file(path);
    return {};
  }
  release_event_text(event);
  if (std::optional<InputEvent> input = to_input_event(event)) {
    if (FatalError failure = session.handle_input(*input)) return {fatal(*failure)};
  }
  return {};
}

// Handles every pending event, after waiting up to `wait` for the first one.
EventOutcome handle_events(Session& session, std::chrono::milliseconds wait) {
  EventOutcome total;
  SDL_Event event;
  const int timeout = static_cast<int>(wait.count());
  bool have = timeout > 0 ? SDL_WaitEventTimeout(&event, timeout) != 0 : SDL_PollEvent(&event) != 0;
  while (have) {
    EventOutcome one = handle_event(session, event);
    if (one.exit_status) return one;
    total.window_changed = total.window_changed || one.window_changed;
    have = SDL_PollEvent(&event) != 0;
  }
  return total;
}

// Draws the picture (or a music file's texts) and the messages; the picture is uploaded only
// when it changed.
class Screen {
 public:
  Screen(const SdlHandles& sdl, TextOverlay* overlay) : sdl_(sdl), overlay_(overlay) {
    if (overlay_ != nullptr) music_.emplace(sdl.renderer, overlay_->font());
  }

  FatalError draw(Session& session) {
    if (SDL_RenderClear(sdl_.renderer) != 0) {
      return "Could not clear: " + std::string(SDL_GetError());
    }
    const std::optional<MusicInfo> music = session.game().console->music_info();
    if (music && music_) {
      if (auto failure = music_->draw(*music)) return failure;
    } else if (FatalError failure = draw_picture(session)) {
      return failure;
    }
    if (overlay_ != nullptr) {
      if (auto failure = overlay_->draw(session.messages())) return failure;
    }
    SDL_RenderPresent(sdl_.renderer);
    shown_picture_ = session.picture_revision();
    shown_messages_ = session.messages().revision();
    return std::nullopt;
  }

  // True when the picture or the messages differ from what the window shows.
  bool stale(Session& session) const {
    return session.picture_revision() != shown_picture_ ||
           session.messages().revision() != shown_messages_;
  }

 private:
  FatalError draw_picture(Session& session) {
    const std::span<const std::uint8_t> frame = session.game().console->frame_rgba();
    if (frame.size() < kFrameBytes) return std::string("frame buffer is smaller than 256 x 240");
    if (session.picture_revision() != uploaded_ &&
        SDL_UpdateTexture(sdl_.texture, nullptr, frame.data(), kFrameWidth * 4) != 0) {
      return std::string(SDL_GetError());
    }
    uploaded_ = session.picture_revision();
    if (SDL_RenderCopy(sdl_.renderer, sdl_.texture, nullptr, nullptr) != 0) {
      return std::string(SDL_GetError());
    }
    return std::nullopt;
  }

  const SdlHandles& sdl_;
  TextOverlay* overlay_;
  std::optional<MusicScreen> music_;  // needs the overlay's font
  std::uint64_t uploaded_ = ~std::uint64_t{0};
  std::uint64_t shown_picture_ = ~std::uint64_t{0};
  std::uint64_t shown_messages_ = ~std::uint64_t{0};
};

// One iteration's emulation: a frame (or a rewind step), or under fast-forward as many frames
// as fit in one picture's time (or as the settings' limit allows).
FatalError run_game(Session& session, const Clock& clock) {
  const TimePoint until = clock.now() + kFastForwardDrawInterval;
  const int limit = session.fast_forward_limit();
  int frames = 0;
  do {
    if (FatalError failure = session.run_frames()) return failure;
    ++frames;
  } while (session.speed() == Speed::FastForward && session.active() &&
           (limit == 0 ? clock.now() < until : frames < limit));
  return std::nullopt;
}

int run_loop(Session& session, Screen& screen, const Clock& clock) {
  FramePacer pacer;
  for (;;) {
    const bool active = session.active();
    if (active) {
      if (FatalError failure = run_game(session, clock)) return fatal(*failure);
    }
    // With nothing running, the loop sleeps in the event queue until something happens or a
    // message is due to go.
    const std::chrono::milliseconds wait =
        active ? std::chrono::milliseconds{0}
               : idle_wait(clock.now(), session.messages().next_expiry());
    const EventOutcome events = handle_events(session, wait);
    if (events.exit_status) return *events.exit_status;
    session.flush_battery();
    session.messages().expire(clock.now());
    if (events.window_changed || screen.stale(session)) {
      if (FatalError failure = screen.draw(session)) return fatal(*failure);
    }
    if (active && (session.speed() != Speed::FastForward || session.fast_forward_limit() != 0)) {
      std::this_thread::sleep_until(pacer.next_due(clock.now(), session.frame_duration()));
    }
  }
}

// The text overlay, or nothing when the system has no usable font: messages then stay on
// standard error only.
std::unique_ptr<TextOverlay> open_overlay(SDL_Renderer* renderer) {
  auto overlay = TextOverlay::open(renderer);
  if (!overlay) {
    std::cerr << "No font for messages in the window: " << overlay.error() << '\n';
    return nullptr;
  }
  return std::move(overlay).value();
}

}  // namespace

int run_desktop(DesktopParts parts) {
  SdlHandles sdl;
  if (!open_video_and_audio(sdl) || !open_input()) return fatal_sdl();
  std::unique_ptr<Emulator> empty_console = parts.make_empty();
  if (!open_texture(sdl)) return fatal_sdl();
  open_audio_device(sdl);

  SteadyClock clock;
  std::unique_ptr<AudioOut> audio;
  if (sdl.audio != 0) {
    audio = std::make_unique<SdlAudio>(sdl.audio);
  } else {
    audio = std::make_unique<SilentAudio>(clock);
  }
  SdlWindow window(sdl.window);
  SdlControllers controllers;
  Session session(
      std::move(empty_console), parts.open_game,
      {*audio, window, controllers, parts.files, clock, std::cout, std::cerr, parts.settings_file},
      parts.settings);
  for (const std::string& problem : parts.settings_problems) session.report(problem);
  if (!sdl.audio_failure.empty()) {
    session.report("No sound device: running silent: " + sdl.audio_failure);
  }
  const std::unique_ptr<TextOverlay> overlay = open_overlay(sdl.renderer);
  Screen screen(sdl, overlay.get());
  if (parts.first_game.console) {
    session.start_game(std::move(parts.first_game.game_path), std::move(parts.first_game.console));
  }
  return run_loop(session, screen, clock);
}
