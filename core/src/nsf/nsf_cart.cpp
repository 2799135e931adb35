/*
 * Assembles a playable cartridge from an NSF file. load_nsf_cart() parses the header and stops on
 * failure, then works out a page count that both sizes the PRG image and becomes the bank mask
 * given to the player board. The image holds the 6502 driver page first and the tune's pages after
 * it. The cart header needs the finished image's size and the memory windows need that header, so
 * the steps must keep their order.
 */
#include "nsf/nsf_cart.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "mapper/nsf_player.h"
#include "nsf/nsf_driver.h"
#include "nsf/nsf_header.h"

namespace {

constexpr uint64_t kPageBytes = 0x1000;
constexpr uint64_t kMaxPages = 256;  // the bank registers hold 8 bits

// The tune's 4 KB pages, counted up to a power of two so that bank numbers can be masked.
uint64_t page_count(const NsfHeader& h) {
  if (!h.bankswitched) return 8;  // $8000-$FFFF in one piece
  // The load address's offset within its bank takes up room too. Load $8100 with $1F80 bytes gives
  // ($100 + $1F80 + $FFF) / $1000 = 3 pages, which the loop raises to 4.
  const uint64_t used =
      std::min(kMaxPages, ((h.load & 0x0FFF) + h.data_size + kPageBytes - 1) / kPageBytes);
  uint64_t pages = 1;
  while (pages < used) pages *= 2;
  return pages;
}

// The player's page, then the program placed where the load address puts it: within its first
// bank for a bank-switched tune, within $8000-$FFFF otherwise.
std::vector<uint8_t> build_prg(const NsfHeader& h, std::span<const uint8_t> file, uint64_t pages) {
  std::vector<uint8_t> prg(NsfPlayer::kDriverPageBytes + pages * kPageBytes, 0);
  const auto driver = build_nsf_driver(h.init, h.play);
  std::copy(driver.begin(), driver.end(), prg.begin());
  // The header parser refuses load addresses below $8000, so the subtraction cannot wrap. The
  // start always lies inside the tune's pages, which keeps the room below above zero.
  const uint64_t start = h.bankswitched ? (h.load & 0x0FFF) : uint64_t(h.load - 0x8000);
  const uint64_t room = pages * kPageBytes - start;
  // Data that does not fit in the pages is dropped.
  const uint64_t size = std::min(h.data_size, room);
  auto data = file.subspan(h.data_offset, size);
  std::copy(data.begin(), data.end(),
            prg.begin() + std::ptrdiff_t(NsfPlayer::kDriverPageBytes + start));
  return prg;
}

CartHeader cart_header_for(const NsfHeader& h, uint64_t prg_size) {
  CartHeader c;
  // A tune marked for both regions gets NTSC timing.
  c.timing = h.region == NsfRegion::Pal ? CartTiming::PAL : CartTiming::NTSC;
  c.game_title = h.title;
  c.mapper_name = "NSF";
  c.prg_size = prg_size;
  c.prg_16kb_banks = prg_size / 0x4000;
  c.uses_chr_ram = true;
  c.chr_ram_size = 0x2000;
  c.prg_ram_size = NsfPlayer::kSramBytes;
  return c;
}

std::string chips_text(const NsfChips& c) {
  std::string text;
  auto add = [&text](bool on, const char* name) {
    if (!on) return;
    text += text.empty() ? "" : ", ";
    text += name;
  };
  add(c.vrc6, "VRC6");
  add(c.vrc7, "VRC7");
  add(c.mmc5, "MMC5");
  add(c.n163, "N163");
  add(c.sunsoft5b, "5B");
  return text.empty() ? "none" : text;
}

void report(const NsfHeader& h) {
  const char* region = h.region == NsfRegion::Pal    ? "PAL"
                       : h.region == NsfRegion::Dual ? "NTSC/PAL"
                                                     : "NTSC";
  std::printf(
      "Loaded NSF: \"%s\" by \"%s\", %s; %u songs, starting at %u; %s; expansion sound: %s\n",
      h.title.c_str(), h.artist.c_str(), h.copyright.c_str(), unsigned(h.songs),
      unsigned(h.first_song), region, chips_text(h.chips).c_str());
  std::fflush(stdout);
}

}  // namespace

Result<Cart> load_nsf_cart(std::span<const uint8_t> file) {
  auto parsed = parse_nsf_header(file);
  if (!parsed) return Result<Cart>::failure(parsed.error());
  const NsfHeader& h = parsed.value();
  report(h);

  const uint64_t pages = page_count(h);
  Cart cart;
  cart.prg = build_prg(h, file, pages);
  cart.header = cart_header_for(h, cart.prg.size());
  cart.chr.assign(cart.header.chr_ram_size, 0);
  cart.sram.assign(NsfPlayer::kSramBytes, 0);
  cart.ciram.assign(2048, 0);
  cart.cfg = MemConfig::from_header(cart.header);
  // The page count is a power of two from 1 to 256, so the mask fits a byte: 8 pages give $07, 256
  // give $FF.
  const auto mask = uint8_t(pages - 1);
  const bool chips = h.chips != NsfChips{};
  cart.mapper =
      chips ? std::make_unique<NsfChipPlayer>(h, mask) : std::make_unique<NsfPlayer>(h, mask);
  return cart;
}
