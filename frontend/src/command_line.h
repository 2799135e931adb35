#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

// What the desktop program was asked to do on its command line.
struct CommandLine {
  enum class Mode { Run, Help, Version, Error };
  Mode mode = Mode::Run;
  std::optional<std::string> game;  // Run: the image or archive to start with
  std::string error;                // Error: what was wrong, one line
};

// `varn [GAME]`, `varn --help`, `varn --version`; "--" ends the options, so a file whose name
// starts with a dash can still be given.
CommandLine parse_command_line(std::span<const std::string_view> args);

// The --help text: the command line, every key and where the settings file is.
std::string usage_text(const std::string& settings_path);
