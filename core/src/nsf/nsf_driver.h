#pragma once
// The player's own 6502 program: the page the NSF player board shows at $4100-$41FF, whose last
// six bytes are also the CPU's vectors at $FFFA-$FFFF.
//
// Reset: clear work RAM and $6000-$7FFF, silence the APU ($4000-$4013 = 0, $4015 = $0F,
// $4017 = $40), point the IRQ vector RAM at an RTI, restart the board, then JSR init with
// A = song (0-based), X = region (0 NTSC, 1 PAL), Y = 0. When init returns the board starts its
// play clock. A tune with a returning init then gets JSR play from a loop that polls the board,
// so play runs with the I flag init left; a tune with a non-returning init gets init a second
// time with Y = $80 and play from the board's NMI, as a console's vertical blank would call it.
#include <array>
#include <cstdint>

// The board's registers the program talks to.
namespace nsf_reg {
inline constexpr uint16_t kSong = 0x4200;          // read: the song, 0-based
inline constexpr uint16_t kRegion = 0x4201;        // read: 0 NTSC, 1 PAL
inline constexpr uint16_t kPlayDue = 0x4202;       // read: bit 7 a play call is due (taken)
inline constexpr uint16_t kMode = 0x4203;          // read: bit 7 non-returning init
inline constexpr uint16_t kNmiIsPlay = 0x4204;     // read: bit 7 this NMI is a play call (taken)
inline constexpr uint16_t kStart = 0x4210;         // write: restart banks, chips and clocks
inline constexpr uint16_t kInitReturned = 0x4211;  // write: init returned; play calls may begin
inline constexpr uint16_t kPlayReturned = 0x4212;  // write: the NMI's play call returned
}  // namespace nsf_reg

inline constexpr uint16_t kNsfDriverBase = 0x4100;
inline constexpr uint16_t kNsfDriverBytes = 0x100;

std::array<uint8_t, kNsfDriverBytes> build_nsf_driver(uint16_t init, uint16_t play);
