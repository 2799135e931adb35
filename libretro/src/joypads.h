#pragma once
#include <cstdint>
#include <tuple>

#include "bus/port_devices.h"
#include "host.h"

// The controller ports as libretro devices: joypads in all four (players 3 and 4 reach the
// console through the four-player adapter the options choose), and a Zapper (a libretro light
// gun) in port 2.
constexpr unsigned kControllerPorts = std::tuple_size_v<decltype(Host::port_devices)>;

// Tells the front end which buttons mean what and which devices each port takes.
void declare_joypads(const Host& host);
// Records what the front end plugged into a port: a joypad, a Zapper in port 2, or (for
// anything else) nothing.
void plug_device(Host& host, unsigned port, unsigned device);
// The console's button byte for a port (bit 0 A, B, Select, Start, Up, Down, Left, bit 7 Right)
// from the front end's joypad state; 0 for a port with no joypad plugged in.
uint8_t read_joypad(const Host& host, unsigned port);
// The Zapper in port 2, when the front end plugged one in: where it aims on the 256 x 240
// picture (off the picture: -1) and whether the trigger is pulled. `top_line` is the picture
// line at the top of what the front end shows (8 with the overscan crop).
void read_zapper(const Host& host, unsigned top_line, unsigned shown_lines, PortDevices& devices);
