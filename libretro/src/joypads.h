#pragma once
#include <cstdint>
#include <tuple>

#include "host.h"

// The two controller ports as libretro joypads. The four-player adapter and the light gun
// become further devices here once the console has them.
constexpr unsigned kControllerPorts = std::tuple_size_v<decltype(Host::port_devices)>;

// Tells the front end which buttons mean what and which devices each port takes.
void declare_joypads(const Host& host);
// Records what the front end plugged into a port: a joypad, or (for anything else this core
// does not offer yet) nothing.
void plug_device(Host& host, unsigned port, unsigned device);
// The console's button byte for a port (bit 0 A, B, Select, Start, Up, Down, Left, bit 7 Right)
// from the front end's joypad state; 0 for a port with no joypad plugged in.
uint8_t read_joypad(const Host& host, unsigned port);
