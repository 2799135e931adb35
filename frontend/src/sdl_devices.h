/*
 * Adapters that put SDL2 behind the interfaces of devices.h, so their callers need no SDL calls.
 * The audio and window classes only borrow a handle made elsewhere, while the controller class
 * owns what it opens.
 */
#pragma once
#include <SDL.h>

#include <vector>

#include "devices.h"

class SdlAudio final : public AudioOut {
 public:
  explicit SdlAudio(SDL_AudioDeviceID device) : device_(device) {}
  bool playing() const override;
  void set_paused(bool paused) override;
  std::uint32_t queued_bytes() const override;
  std::optional<std::string> queue(std::span<const float> samples) override;
  void clear() override;

 private:
  // Not closed here; it must stay open while this object is used.
  SDL_AudioDeviceID device_;
};

class SdlWindow final : public Window {
 public:
  explicit SdlWindow(SDL_Window* window) : window_(window) {}
  bool fullscreen() const override;
  std::optional<std::string> set_fullscreen(bool on) override;
  void set_title(const std::string& title) override;

 private:
  SDL_Window* window_;
};

// Every controller opened on hot-plug stays open until it is unplugged or the program ends.
class SdlControllers final : public Controllers {
 public:
  SdlControllers() = default;
  // A copy would close the same controllers a second time.
  SdlControllers(const SdlControllers&) = delete;
  SdlControllers& operator=(const SdlControllers&) = delete;
  ~SdlControllers() override;
  std::optional<GamepadInfo> open(int device_index) override;
  void close(int instance_id) override;

 private:
  // Handles still to be closed.
  std::vector<SDL_GameController*> open_;
};
