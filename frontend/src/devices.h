#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "gamepad_seats.h"

// The parts of the audio device, the window and the controller subsystem the front end's
// decisions touch. The desktop program backs them with SDL2; tests use fakes.

// The output: mono 32-bit float samples at this rate.
inline constexpr int kAudioRate = 44100;

class AudioOut {
 public:
  virtual ~AudioOut() = default;
  virtual bool playing() const = 0;
  virtual void set_paused(bool paused) = 0;
  virtual std::uint32_t queued_bytes() const = 0;
  // The device's error text when the samples could not be queued.
  virtual std::optional<std::string> queue(std::span<const float> samples) = 0;
  virtual void clear() = 0;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool fullscreen() const = 0;
  // The error text when the switch failed.
  virtual std::optional<std::string> set_fullscreen(bool on) = 0;
  virtual void set_title(const std::string& title) = 0;
};

class Controllers {
 public:
  virtual ~Controllers() = default;
  // Opens the controller at a device index and keeps it open until it is unplugged; its
  // instance id, name (empty when it has none) and GUID, or nothing when it could not be
  // opened.
  virtual std::optional<GamepadInfo> open(int device_index) = 0;
  // Closes an unplugged controller, so that it can be opened again when it comes back.
  virtual void close(int instance_id) = 0;
};
