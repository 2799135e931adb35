#pragma once
#include <cstdint>

#include "host.h"

// The two controller ports as libretro joypads. The four-player adapter and the light gun
// become further devices here once the console has them.
constexpr unsigned kControllerPorts = 2;

// Tells the front end which buttons mean what and which devices each port takes.
void declare_joypads(const Host& host);
// The console's button byte for a port (bit 0 A, B, Select, Start, Up, Down, Left, bit 7 Right)
// from the front end's joypad state; 0 for a port with no joypad plugged in.
uint8_t read_joypad(const Host& host, unsigned port, unsigned device);
