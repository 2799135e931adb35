/*
 * Passes a session's sound, window and controller requests on to SDL2. Calls that can fail hand
 * back SDL's error text, or an empty optional for a controller. Opened controllers are kept in one
 * list, which both unplugging and destruction close from.
 */
#include "sdl_devices.h"

bool SdlAudio::playing() const {
  return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING;
}

void SdlAudio::set_paused(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

std::uint32_t SdlAudio::queued_bytes() const {
  return SDL_GetQueuedAudioSize(device_);
}

std::optional<std::string> SdlAudio::queue(std::span<const float> samples) {
  // SDL counts bytes, not samples: 800 floats make 3200.
  const auto bytes = static_cast<Uint32>(samples.size_bytes());
  if (SDL_QueueAudio(device_, samples.data(), bytes) != 0) return std::string(SDL_GetError());
  return std::nullopt;
}

void SdlAudio::clear() {
  SDL_ClearQueuedAudio(device_);
}

bool SdlWindow::fullscreen() const {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // The desktop flag has several bits, so it is compared whole.
  return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP ||
         (flags & SDL_WINDOW_FULLSCREEN) != 0;
}

std::optional<std::string> SdlWindow::set_fullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return std::string(SDL_GetError());
  }
  return std::nullopt;
}

void SdlWindow::set_title(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

SdlControllers::~SdlControllers() {
  for (SDL_GameController* controller : open_) SDL_GameControllerClose(controller);
}

std::optional<GamepadInfo> SdlControllers::open(int device_index) {
  SDL_GameController* controller = SDL_GameControllerOpen(device_index);
  if (controller == nullptr) return std::nullopt;
  open_.push_back(controller);
  SDL_Joystick* joystick = SDL_GameControllerGetJoystick(controller);
  // 32 hex digits and the closing zero.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joystick), guid, sizeof guid);
  const char* name = SDL_GameControllerName(controller);
  // The instance id, unlike the device index, stays with the controller until it is unplugged. SDL
  // may know no name, and a string cannot be built from null.
  return GamepadInfo{SDL_JoystickInstanceID(joystick), name != nullptr ? name : "", guid};
}

void SdlControllers::close(int instance_id) {
  SDL_GameController* controller = SDL_GameControllerFromInstanceID(instance_id);
  if (controller == nullptr) return;
  // Dropped from the list first, or the destructor would close it again.
  std::erase(open_, controller);
  SDL_GameControllerClose(controller);
}
