#include "joypads.h"

#include <array>

namespace {

// The libretro joypad button behind each bit of the console's button byte, in bit order.
constexpr std::array<unsigned, 8> kButtonIds = {
    RETRO_DEVICE_ID_JOYPAD_A,     RETRO_DEVICE_ID_JOYPAD_B,    RETRO_DEVICE_ID_JOYPAD_SELECT,
    RETRO_DEVICE_ID_JOYPAD_START, RETRO_DEVICE_ID_JOYPAD_UP,   RETRO_DEVICE_ID_JOYPAD_DOWN,
    RETRO_DEVICE_ID_JOYPAD_LEFT,  RETRO_DEVICE_ID_JOYPAD_RIGHT};
constexpr std::array<const char*, 8> kButtonNames = {"A",  "B",    "Select", "Start",
                                                     "Up", "Down", "Left",   "Right"};

}  // namespace

void declare_joypads(const Host& host) {
  std::array<retro_input_descriptor, kControllerPorts * kButtonIds.size() + 1> descriptors{};
  std::size_t n = 0;
  for (unsigned port = 0; port < kControllerPorts; ++port) {
    for (std::size_t bit = 0; bit < kButtonIds.size(); ++bit) {
      descriptors[n++] = {port, RETRO_DEVICE_JOYPAD, 0, kButtonIds[bit], kButtonNames[bit]};
    }
  }
  host.ask(RETRO_ENVIRONMENT_SET_INPUT_DESCRIPTORS, descriptors.data());

  static const retro_controller_description kPad[] = {{"NES controller", RETRO_DEVICE_JOYPAD}};
  static const retro_controller_info kPorts[kControllerPorts + 1] = {
      {kPad, 1}, {kPad, 1}, {nullptr, 0}};
  host.ask(RETRO_ENVIRONMENT_SET_CONTROLLER_INFO, const_cast<retro_controller_info*>(kPorts));
}

void plug_device(Host& host, unsigned port, unsigned device) {
  if (port >= kControllerPorts) return;
  host.port_devices[port] = device == RETRO_DEVICE_JOYPAD ? RETRO_DEVICE_JOYPAD : RETRO_DEVICE_NONE;
}

uint8_t read_joypad(const Host& host, unsigned port) {
  if (host.input_state == nullptr || port >= kControllerPorts ||
      host.port_devices[port] != RETRO_DEVICE_JOYPAD) {
    return 0;
  }
  uint8_t buttons = 0;
  for (std::size_t bit = 0; bit < kButtonIds.size(); ++bit) {
    if (host.input_state(port, RETRO_DEVICE_JOYPAD, 0, kButtonIds[bit]) != 0)
      buttons |= uint8_t(1u << bit);
  }
  return buttons;
}
