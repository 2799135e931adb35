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

#include "imgui_renderer.h"
#include "menu_ui.h"
#include "music_screen.h"
#include "pacing.h"
#include "picture_layout.h"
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

// The menu's parts, when the window has them, and where the picture is.
struct MenuParts {
  ImGuiLayer* imgui = nullptr;
  MenuUi* ui = nullptr;
  PictureLayout layout;
  int pointer_y = -1;  // the pointer's row in the window; -1: outside
};

bool is_mouse(const SDL_Event& event) {
  return event.type == SDL_MOUSEMOTION || event.type == SDL_MOUSEBUTTONDOWN ||
         event.type == SDL_MOUSEBUTTONUP || event.type == SDL_MOUSEWHEEL;
}

// Mouse positions arrive in window pixels; the Zapper aims at picture pixels.
void to_picture_pixels(InputEvent& input, const PictureLayout& layout) {
  const auto pixel = picture_pixel_at(layout, input.x, input.y);
  input.x = pixel ? pixel->first : -1;
  input.y = pixel ? pixel->second : -1;
}

// While the menu is open its screens take the keys and the mouse; a binding being set takes
// the next key or button itself. True when the event was the menu's.
bool menu_takes(Session& session, MenuParts& menu, const SDL_Event& event) {
  if (menu.imgui == nullptr) return false;
  if (event.type == SDL_MOUSEMOTION) menu.pointer_y = event.motion.y;
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_LEAVE)
    menu.pointer_y = -1;
  menu.imgui->process_event(event);
  if (!session.menu_open()) {
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_RIGHT) {
      session.open_menu();
      return true;
    }
    return false;
  }
  if (session.binding()) return false;
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_ESCAPE) {
    menu.ui->back();
    return true;
  }
  // Gamepad buttons too: a hot button (pause) must not run the game behind the menu.
  return event.type == SDL_KEYDOWN || event.type == SDL_KEYUP || event.type == SDL_TEXTINPUT ||
         event.type == SDL_CONTROLLERBUTTONDOWN || event.type == SDL_CONTROLLERBUTTONUP ||
         event.type == SDL_CONTROLLERAXISMOTION || is_mouse(event);
}

EventOutcome handle_event(Session& session, MenuParts& menu, SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    session.quit();
    return {0};
  }
  const bool was_open = session.menu_open();
  if (menu_takes(session, menu, event)) {
    release_event_text(event);
    return {std::nullopt, true};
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
    if (is_mouse(event)) to_picture_pixels(*input, menu.layout);
    if (FatalError failure = session.handle_input(*input)) return {fatal(*failure)};
  }
  // The menu opened, or the pointer moved near the bar: the window is drawn again.
  return {std::nullopt, session.menu_open() != was_open || is_mouse(event)};
}

// Handles every pending event, after waiting up to `wait` for the first one.
EventOutcome handle_events(Session& session, MenuParts& menu, std::chrono::milliseconds wait) {
  EventOutcome total;
  SDL_Event event;
  const int timeout = static_cast<int>(wait.count());
  bool have = timeout > 0 ? SDL_WaitEventTimeout(&event, timeout) != 0 : SDL_PollEvent(&event) != 0;
  while (have) {
    EventOutcome one = handle_event(session, menu, event);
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

  FatalError draw(Session& session, MenuParts& menu) {
    if (SDL_RenderClear(sdl_.renderer) != 0) {
      return "Could not clear: " + std::string(SDL_GetError());
    }
    const std::optional<MusicInfo> music = session.game().console->music_info();
    if (music && music_) {
      // The music screen is laid out in the picture's 256 x 240 space.
      SDL_RenderSetLogicalSize(sdl_.renderer, kFrameWidth, kFrameHeight);
      auto failure = music_->draw(*music);
      window_pixels();
      if (failure) return failure;
    } else if (FatalError failure = draw_picture(session, menu)) {
      return failure;
    }
    if (overlay_ != nullptr) {
      // The messages keep the picture's 256 x 240 space of old.
      SDL_RenderSetLogicalSize(sdl_.renderer, kFrameWidth, kFrameHeight);
      auto failure = overlay_->draw(session.messages());
      window_pixels();
      if (failure) return failure;
    }
    if (menu.imgui != nullptr) {
      int width = 0;
      int height = 0;
      SDL_GetRendererOutputSize(sdl_.renderer, &width, &height);
      menu.imgui->new_frame();
      menu.ui->build(width, height, menu.pointer_y);
      if (auto failure = menu.imgui->render()) return failure;
    }
    SDL_RenderPresent(sdl_.renderer);
    shown_picture_ = session.picture_revision();
    shown_messages_ = session.messages().revision();
    return std::nullopt;
  }

  // The picture where the picture options put it, scaled nearest or smooth; uploaded only
  // when it changed.
  FatalError draw_picture(Session& session, MenuParts& menu) {
    const std::span<const std::uint8_t> frame = session.game().console->frame_rgba();
    if (frame.size() < kFrameBytes) return std::string("frame buffer is smaller than 256 x 240");
    if (session.picture_revision() != uploaded_ &&
        SDL_UpdateTexture(sdl_.texture, nullptr, frame.data(), kFrameWidth * 4) != 0) {
      return std::string(SDL_GetError());
    }
    uploaded_ = session.picture_revision();
    window_pixels();
    const PictureOptions options = menu.ui != nullptr ? menu.ui->picture() : PictureOptions{};
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(sdl_.renderer, &width, &height) != 0) {
      return std::string(SDL_GetError());
    }
    menu.layout = picture_layout(width, height, options);
    SDL_SetTextureScaleMode(sdl_.texture,
                            options.smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    const SDL_Rect source{menu.layout.source.x, menu.layout.source.y, menu.layout.source.width,
                          menu.layout.source.height};
    const SDL_Rect target{menu.layout.target.x, menu.layout.target.y, menu.layout.target.width,
                          menu.layout.target.height};
    if (SDL_RenderCopy(sdl_.renderer, sdl_.texture, &source, &target) != 0) {
      return std::string(SDL_GetError());
    }
    return std::nullopt;
  }

  // Drawing in window pixels: no logical size, the whole window, no scale.
  void window_pixels() {
    SDL_RenderSetLogicalSize(sdl_.renderer, 0, 0);
    SDL_RenderSetViewport(sdl_.renderer, nullptr);
    SDL_RenderSetScale(sdl_.renderer, 1.0f, 1.0f);
  }

  // True when the picture or the messages differ from what the window shows.
  bool stale(Session& session) const {
    return session.picture_revision() != shown_picture_ ||
           session.messages().revision() != shown_messages_;
  }

 private:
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

// The menu is drawn for some frames after anything changed in it: ImGui settles its layout and
// hover over a frame or two.
constexpr int kMenuSettleFrames = 3;
constexpr std::chrono::milliseconds kMenuWait{50};

int run_loop(Session& session, Screen& screen, MenuParts& menu, const Clock& clock) {
  FramePacer pacer;
  int menu_frames = 0;
  for (;;) {
    const bool active = session.active();
    if (active) {
      if (FatalError failure = run_game(session, clock)) return fatal(*failure);
    }
    // With nothing running, the loop sleeps in the event queue until something happens or a
    // message is due to go.
    std::chrono::milliseconds wait = active
                                         ? std::chrono::milliseconds{0}
                                         : idle_wait(clock.now(), session.messages().next_expiry());
    if (session.menu_open()) wait = std::min(wait, kMenuWait);
    const EventOutcome events = handle_events(session, menu, wait);
    if (events.exit_status) return *events.exit_status;
    session.flush_battery();
    session.messages().expire(clock.now());
    if (events.window_changed) menu_frames = kMenuSettleFrames;
    // An open menu is redrawn while a binding waits or the typing pause runs out.
    const bool menu_busy = session.menu_open() && (menu_frames > 0 || session.binding());
    if (events.window_changed || screen.stale(session) || menu_busy) {
      if (menu_frames > 0) --menu_frames;
      if (FatalError failure = screen.draw(session, menu)) return fatal(*failure);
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
  // Everything is drawn in window pixels from here on, and mouse events arrive in them.
  screen.window_pixels();
  MenuSettings no_menu_settings;
  MenuSettings& menu_settings = parts.menu != nullptr ? *parts.menu : no_menu_settings;
  MenuParts menu;
  std::unique_ptr<ImGuiLayer> imgui;
  std::unique_ptr<MenuUi> menu_ui;
  if (auto layer = ImGuiLayer::open(sdl.window, sdl.renderer)) {
    imgui = std::move(layer).value();
    menu_ui = std::make_unique<MenuUi>(session, sdl.renderer, menu_settings, parts.settings_file);
    menu.imgui = imgui.get();
    menu.ui = menu_ui.get();
    session.set_menu_available(true);
  } else {
    session.report("No menu in the window: " + layer.error());
  }
  if (menu_ui) {
    if (auto failure = menu_ui->apply_palette()) session.report(*failure);
  }
  if (parts.first_game.console) {
    session.start_game(std::move(parts.first_game.game_path), std::move(parts.first_game.console));
  }
  const int status = run_loop(session, screen, menu, clock);
  menu_ui.reset();
  imgui.reset();
  return status;
}
