#pragma once
// The MMC3's six CHR bank registers as written, for boards that wire a CHR bank bit to something
// other than the CHR address (TQROM's RAM select, TxSROM's nametable page). The MMC3 record keeps
// only the pages; these boards keep the values beside it.
#include <array>
#include <cstdint>

#include "mapper/mmc3.h"

using Mmc3ChrRegs = std::array<uint8_t, 6>;  // R0-R5

// Takes a CHR bank data write, seen before the MMC3 takes it.
inline void observe_chr_reg(Mmc3ChrRegs& regs, const MMC3& mmc3, uint16_t addr, uint8_t value) {
  const uint8_t reg = mmc3.reg_select & 7;
  if ((addr & 0xE001) == 0x8001 && reg < 6) regs[reg] = value;
}

// The register value behind a 1 KB pattern page (0-7) as the MMC3 addresses it: R0 / R1 are 2 KB
// pages whose second half has bit 0 set.
inline uint8_t chr_page_value(const Mmc3ChrRegs& regs, MMC3::ChrMode mode, uint64_t page) {
  if (mode == MMC3::ChrMode::BiggerLast) page ^= 4;
  page &= 7;
  if (page < 4) return uint8_t((regs[page >> 1] & 0xFE) | (page & 1));
  return regs[2 + (page & 3)];
}
