#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "common/fields.h"
#include "common/result.h"

enum class HeaderFormat : uint8_t { INes = 0, Nes2_0 = 1 };
enum class ConsoleType : uint8_t { NES = 0, VsSystem = 1, Playchoice10 = 2, Other = 3 };
enum class CartTiming : uint8_t { NTSC = 0, PAL = 1, World = 2, Dendy = 3, Unknown = 4 };
enum class Mirroring : uint8_t {
  Horizontal = 0,
  Vertical = 1,
  SingleScreenA = 2,
  SingleScreenB = 3,
  FourScreen = 4
};

constexpr VariantNames<HeaderFormat, 2> variant_names(HeaderFormat) {
  return {"INes", "Nes2_0"};
}
constexpr VariantNames<ConsoleType, 4> variant_names(ConsoleType) {
  return {"NES", "VsSystem", "Playchoice10", "Other"};
}
constexpr VariantNames<CartTiming, 5> variant_names(CartTiming) {
  return {"NTSC", "PAL", "World", "Dendy", "Unknown"};
}
constexpr VariantNames<Mirroring, 5> variant_names(Mirroring) {
  return {"Horizontal", "Vertical", "SingleScreenA", "SingleScreenB", "FourScreen"};
}

// The decoded 16-byte iNES / NES 2.0 header. Field order is the save and report order.
struct CartHeader {
  HeaderFormat format = HeaderFormat::INes;
  ConsoleType console_type = ConsoleType::NES;
  CartTiming timing = CartTiming::Unknown;
  std::string game_title;
  bool has_trainer = false;
  Mirroring mirroring = Mirroring::Horizontal;
  bool has_alt_mirroring = false;
  uint16_t mapper = 0;
  uint8_t submapper = 0;
  std::string mapper_name;
  uint64_t prg_16kb_banks = 0;
  uint64_t chr_8kb_banks = 0;
  uint64_t prg_size = 0;
  uint64_t chr_size = 0;
  bool uses_chr_ram = false;
  uint64_t chr_ram_size = 0;
  bool has_battery = false;
  uint64_t prg_ram_size = 0;
  uint64_t eeprom_size = 0;
  uint64_t chr_nvram_size = 0;

  template <class V>
  void fields(V& v) {
    v("format", format);
    v("console_type", console_type);
    v("timing", timing);
    v("game_title", game_title);
    v("has_trainer", has_trainer);
    v("mirroring", mirroring);
    v("has_alt_mirroring", has_alt_mirroring);
    v("mapper", mapper);
    v("submapper", submapper);
    v("mapper_name", mapper_name);
    v("prg_16kb_banks", prg_16kb_banks);
    v("chr_8kb_banks", chr_8kb_banks);
    v("prg_size", prg_size);
    v("chr_size", chr_size);
    v("uses_chr_ram", uses_chr_ram);
    v("chr_ram_size", chr_ram_size);
    v("has_battery", has_battery);
    v("prg_ram_size", prg_ram_size);
    v("eeprom_size", eeprom_size);
    v("chr_nvram_size", chr_nvram_size);
  }

  friend bool operator==(const CartHeader&, const CartHeader&) = default;
};

// PRG-RAM size: for a battery board that declares non-volatile RAM, that and the volatile RAM
// together (SOROM-style boards carry both and bank between them); else the volatile size, else
// 8 KB. Both the SRAM array and its window are sized by this rule, and the battery file holds
// the whole array.
inline uint64_t prg_ram_bytes(const CartHeader& h) {
  // Board rules that override the header's sizes: the MMC6 (mapper 4, NES 2.0 submapper 1) has
  // its 1 KB inside the chip, whatever the header says; an MMC5 with an iNES 1.0 header, whose
  // byte 8 is unreliable, gets the 64 KB that covers every board's RAM bank numbers.
  if (h.mapper == 4 && h.format == HeaderFormat::Nes2_0 && h.submapper == 1) return 1024;
  if (h.mapper == 5 && h.format == HeaderFormat::INes) return 65536;
  if (h.has_battery && h.eeprom_size != 0) return h.eeprom_size + h.prg_ram_size;
  if (h.prg_ram_size != 0) return h.prg_ram_size;
  return 8192;
}
