/*
 * Describes the controller ports to the front end and turns its input into the console's button
 * bytes and light gun aim. The port_devices array in Host ties this together: plug_device writes
 * it, and both readers check it before asking for any input. Nothing here polls, so the caller
 * must do that before reading.
 */
#include "joypads.h"

#include <algorithm>
#include <array>

namespace {

// The libretro joypad button behind each bit of the console's button byte, in bit order.
constexpr std::array<unsigned, 8> kButtonIds = {
    RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_SELECT,
    RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_UP,   RETRO_DEVICE_ID_JOYPAD_DOWN,
    RETRO_DEVICE_ID_JOYPAD_LEFT,  RETRO_DEVICE_ID_JOYPAD_RIGHT};
constexpr std::array<const char*, 8> kButtonNames = {"A",  "B",    "Select", "Start",
                                                     "Up", "Down", "Left",   "Right"};

// The light gun's screen coordinates run from -0x7FFF to 0x7FFF across what the front end shows.
int16_t screen_to_pixel(int16_t screen, unsigned first, unsigned count) {
  // Dividing by 65535 keeps the right edge inside: with count 256, 0x7FFF gives 65534 * 256 /
  // 65535 = 255, and 0 gives 127. The clamp catches -0x8000 and other strays.
  const int32_t offset = (int32_t(screen) + 0x7FFF) * int32_t(count) / (2 * 0x7FFF + 1);
  return int16_t(int32_t(first) + std::clamp<int32_t>(offset, 0, int32_t(count) - 1));
}

}  // namespace

void declare_joypads(const Host& host) {
  // The one extra entry stays zeroed; its null description ends the list.
  std::array<retro_input_descriptor, kControllerPorts * kButtonIds.size() + 1> descriptors{};
  std::size_t n = 0;
  for (unsigned port = 0; port < kControllerPorts; ++port) {
    for (std::size_t bit = 0; bit < kButtonIds.size(); ++bit) {
      descriptors[n++] = {port, RETRO_DEVICE_JOYPAD, 0, kButtonIds[bit], kButtonNames[bit]};
    }
  }
  host.ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());

  static const retro_controller_description kPad[] = {{"NES controller", RETRO_DEVICE_JOYPAD}};
  static const retro_controller_description kPadOrZapper[] = {
      {"NES controller", RETRO_DEVICE_JOYPAD}, {"Zapper", RETRO_DEVICE_LIGHTGUN}};
  static const retro_controller_info kPorts[kControllerPorts + 1] = {
      {kPad, 1}, {kPadOrZapper, 2}, {kPad, 1}, {kPad, 1}, {nullptr, 0}};
  host.ask(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(kPorts));
}

void plug_device(Host& host, unsigned port, unsigned device) {
  if (port >= kControllerPorts) return;
  // A light gun in any port but the second falls through to RETRO_DEVICE_NONE below.
  const bool zapper = port == 1 && device == RETRO_DEVICE_LIGHTGUN;
  host.port_devices[port] = zapper                          ? RETRO_DEVICE_LIGHTGUN
                            : device == RETRO_DEVICE_JOYPAD ? RETRO_DEVICE_JOYPAD
                                                            : RETRO_DEVICE_NONE;
}

uint8_t read_joypad(const Host& host, unsigned port) {
  // The port is range-checked before it indexes port_devices.
  if (host.input_state == nullptr || port >= kControllerPorts ||
      host.port_devices[port] != RETRO_DEVICE_JOYPAD) {
    return 0;
  }
  uint8_t buttons = 0;
  for (std::size_t bit = 0; bit < kButtonIds.size(); ++bit) {
    // A and Right held together give 0x01 | 0x80 = 0x81.
    if (host.input_state(port, RETRO_DEVICE_JOYPAD, 0, kButtonIds[bit]) != 0)
      buttons |= uint8_t(1u << bit);
  }
  return buttons;
}

void read_zapper(const Host& host, unsigned top_line, unsigned shown_lines, PortDevices& devices) {
  devices.zapper = host.port_devices[1] == RETRO_DEVICE_LIGHTGUN;
  // Cleared before the early returns, so an unplugged or off-screen gun leaves no aim from the
  // previous frame.
  devices.zapper_x = -1;
  devices.zapper_y = -1;
  devices.zapper_trigger = false;
  if (!devices.zapper || host.input_state == nullptr) return;
  auto state = [&](unsigned id) { return host.input_state(1, RETRO_DEVICE_LIGHTGUN, 0, id); };
  devices.zapper_trigger = state(RETRO_DEVICE_ID_LIGHTGUN_TRIGGER) != 0;
  // The trigger is already stored, so a shot off the screen still counts as a pull, with the aim
  // at -1.
  if (state(RETRO_DEVICE_ID_LIGHTGUN_IS_OFFSCREEN) != 0) return;
  devices.zapper_x = screen_to_pixel(state(RETRO_DEVICE_ID_LIGHTGUN_SCREEN_X), 0, 256);
  devices.zapper_y =
      screen_to_pixel(state(RETRO_DEVICE_ID_LIGHTGUN_SCREEN_Y), top_line, shown_lines);
}
