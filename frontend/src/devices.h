#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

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
  // Opens the controller at a device index and keeps it open; its name (empty when it has
  // none), or nothing when it could not be opened.
  virtual std::optional<std::string> open(int device_index) = 0;
};
