#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bus/console.h"
#include "common/result.h"
#include "state/byte_io.h"

// Save states of the running console: the header and the one-field document, written from and
// read back into a console.

// The encoder's error text on failure.
std::optional<std::string> write_state(Cpu& cpu, ByteSink& sink);
// The same bytes into a buffer the caller keeps, replacing what it held.
std::optional<std::string> write_state(Cpu& cpu, std::vector<uint8_t>& out);
// Decodes a console and checks it can run; the decoder's or the check's text on failure. The
// console has no ROM contents yet and is not linked: it must go through Cpu::load_state.
Result<std::unique_ptr<Cpu>> read_state(ByteSource& source);
Result<std::unique_ptr<Cpu>> read_state(std::span<const uint8_t> bytes);

// Reads a state and makes the running console that state. It must be of the running game (the
// same board and ROM sizes). On failure the line to report ("Couldn't deserialize emu: " and the
// reason) and the running console as it was.
std::optional<std::string> load_state_from(Cpu& running, ByteSource& source);

// The whole save and load of the state file at `path`, each returning the line to report on
// failure with its prefix ("Couldn't create savestate file: ", "Couldn't write the savestate to
// file: ", "Couldn't load state: ", "Couldn't deserialize emu: "). A failed save leaves an
// earlier file as it was; a failed load leaves the running console as it was.
std::optional<std::string> save_state_file(Cpu& cpu, const std::string& path);
std::optional<std::string> load_state_file(Cpu& running, const std::string& path);
