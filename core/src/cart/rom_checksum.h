#pragma once
#include <cstdint>
#include <span>

// The CRC-32 (the zip and PNG polynomial, reflected, 0xEDB88320) of the PRG-ROM followed by the
// CHR-ROM: the figure ROM lists key a dump by, and what tells two games with the same board and
// sizes apart. A cartridge with CHR-RAM passes an empty CHR span.
uint32_t rom_checksum(std::span<const uint8_t> prg, std::span<const uint8_t> chr_rom);
