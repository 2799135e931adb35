#include "cart/cart.h"

#include <cstdio>
#include <string>

#include "cart/header_decode.h"
#include "cart/header_report.h"
#include "mapper/registry.h"
#include "nsf/nsf_cart.h"
#include "nsf/nsf_header.h"

namespace {

constexpr uint64_t kHeaderBytes = 16;
constexpr uint64_t kTrainerBytes = 512;

// Checks that the image holds everything the header declares before anything is allocated:
// a NES 2.0 header can declare close to 64 MB of PRG-ROM in a file of a few bytes.
std::string check_image_size(const CartHeader& h, uint64_t image_size) {
  if (h.prg_size == 0) return "Image declares no PRG-ROM (header byte 4 is 0)";
  uint64_t prg_start = kHeaderBytes + (h.has_trainer ? kTrainerBytes : 0);
  uint64_t chr_rom = h.uses_chr_ram ? 0 : h.chr_size;
  uint64_t needed = prg_start + h.prg_size + chr_rom;
  if (image_size >= needed) return {};
  return "Image too small: the header declares " + std::to_string(h.prg_size) +
         " bytes of PRG-ROM and " + std::to_string(chr_rom) + " bytes of CHR-ROM, " +
         std::to_string(needed) + " bytes in all with the header" +
         (h.has_trainer ? " and trainer" : "") + ", but the image holds " +
         std::to_string(image_size) + " bytes";
}

}  // namespace

Cart::Cart() : cfg(MemConfig::from_header(header)), mapper(std::make_unique<Dummy>()) {}

Result<Cart> Cart::load(std::span<const uint8_t> image) {
  if (is_nsf(image)) return load_nsf_cart(image);
  if (image.size() < kHeaderBytes) {
    return Result<Cart>::failure("File too small to contain a 16 bytes header");
  }
  auto decoded = decode_header(image);
  if (!decoded) return Result<Cart>::failure("Not a valid iNES/Nes2.0 rom: " + decoded.error());
  const CartHeader& h = decoded.value();

  std::string report = format_header_report(h);
  std::fwrite(report.data(), 1, report.size(), stdout);
  std::fflush(stdout);

  if (std::string why = check_image_size(h, image.size()); !why.empty()) {
    return Result<Cart>::failure(why);
  }

  Cart cart;
  cart.header = h;
  uint64_t prg_start = kHeaderBytes + (h.has_trainer ? kTrainerBytes : 0);
  auto prg_begin = image.begin() + std::ptrdiff_t(prg_start);
  cart.prg.assign(prg_begin, prg_begin + std::ptrdiff_t(h.prg_size));
  if (h.uses_chr_ram) {
    // A NES 2.0 header may declare CHR-RAM without a size: the array stays empty and reads 0.
    cart.chr.assign(h.chr_ram_size, 0);
  } else {
    auto chr_begin = prg_begin + std::ptrdiff_t(h.prg_size);
    cart.chr.assign(chr_begin, chr_begin + std::ptrdiff_t(h.chr_size));
  }
  cart.sram.assign(prg_ram_bytes(h), 0);
  cart.ciram.assign(h.has_alt_mirroring ? 4096 : 2048, 0);
  cart.cfg = MemConfig::from_header(h);

  auto board = make_board(h, cart.cfg);
  if (!board) return Result<Cart>::failure(board.error());
  cart.mapper = std::move(board).value();
  return cart;
}

void Cart::validate(StateCheck& check) const {
  // Nametable RAM is 2 KB, or 4 KB on four-screen boards; the ciram window's pages index it.
  check.one_of("ciram", ciram.size(), {2048, 4096});
  check.record("cfg", cfg);
  if (!mapper) {
    check.fail("mapper", "no board");
    return;
  }
  check.record("mapper", *mapper);
}
