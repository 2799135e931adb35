// Save states and the memories a front end reads and writes, through our own libretro host.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "libretro_host.h"
#include "test_support.h"

namespace {

// A state saved mid-game and loaded later gives the same pictures as the uninterrupted run.
TEST(LibretroCore, state_round_trip_gives_the_same_frames) {
  const char* roms[] = {"stomper/smwstomp.nes", "spritecans-2011/spritecans.nes",
                        "instr_test-v5/official_only.nes"};
  if (testrom_folder().empty()) GTEST_SKIP() << "test-ROM folder not found (VARN_TESTROMS_DIR)";
  for (const char* relative : roms) {
    const std::string rom = testrom(relative);
    if (rom.empty()) continue;
    SCOPED_TRACE(relative);
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    const std::size_t size = host.api.serialize_size();
    host.run(97);
    std::vector<uint8_t> state = host.serialize();
    ASSERT_EQ(state.size(), size);
    host.run(60);
    const uint64_t uninterrupted = picture_hash(host.picture);
    // The size asked for stays the same as the game runs, for rewind and netplay buffers.
    EXPECT_EQ(host.api.serialize_size(), size);

    ASSERT_TRUE(host.unserialize(state));
    host.run(60);
    EXPECT_EQ(picture_hash(host.picture), uninterrupted);
  }
}

TEST(LibretroCore, state_round_trip_in_a_fresh_core_and_with_a_short_buffer) {
  REQUIRE_ROM(rom, "stomper/smwstomp.nes");
  std::vector<uint8_t> state;
  uint64_t uninterrupted = 0;
  {
    LibretroHost host(kCore);
    ASSERT_TRUE(host.load_game(rom));
    host.run(150);
    state = host.serialize();
    ASSERT_FALSE(state.empty());
    // A buffer shorter than the size asked for is refused, and left as it was.
    std::vector<uint8_t> short_buffer(state.size() - 1, 0xEE);
    EXPECT_FALSE(host.api.serialize(short_buffer.data(), short_buffer.size()));
    EXPECT_EQ(short_buffer, std::vector<uint8_t>(state.size() - 1, 0xEE));
    host.run(60);
    uninterrupted = picture_hash(host.picture);
  }
  LibretroHost fresh(kCore);
  ASSERT_TRUE(fresh.load_game(rom));
  fresh.run(3);
  ASSERT_TRUE(fresh.unserialize(state));
  fresh.run(60);
  EXPECT_EQ(picture_hash(fresh.picture), uninterrupted);
}

// A state of another game, or damaged bytes, are refused and the running game goes on as if
// nothing had been tried.
TEST(LibretroCore, foreign_or_damaged_state_is_refused_and_the_game_untouched) {
  REQUIRE_ROM(nrom, "nes15-1.0.0/nes15-NTSC.nes");
  REQUIRE_ROM(mmc3, "stomper/smwstomp.nes");
  std::vector<uint8_t> foreign;
  {
    LibretroHost other(kCore);
    ASSERT_TRUE(other.load_game(nrom));
    other.run(30);
    foreign = other.serialize();
    ASSERT_FALSE(foreign.empty());
  }
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(mmc3));
  host.run(100);
  const std::vector<uint8_t> before = host.serialize();
  // Cut inside the document, not in the zero padding behind it.
  const auto document_end =
      std::find_if(before.rbegin(), before.rend(), [](uint8_t b) { return b != 0; });
  const std::size_t document_size = std::size_t(before.rend() - document_end);
  std::vector<uint8_t> truncated(before.begin(),
                                 before.begin() + std::ptrdiff_t(document_size / 2));
  std::vector<uint8_t> text(before.size(), 'x');
  for (const auto* bad : {&foreign, &truncated, &text}) {
    host.log.clear();
    EXPECT_FALSE(host.unserialize(*bad));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_NE(host.log[0].find("Couldn't deserialize emu: "), std::string::npos) << host.log[0];
    EXPECT_EQ(host.serialize(), before);
  }
  EXPECT_NE(host.log[0].find("incompatible version"), std::string::npos) << host.log[0];
}

// The same board and ROM sizes but another amount of PRG-RAM: the front end holds the battery
// RAM at its address and size, so such a state is refused too.
TEST(LibretroCore, state_with_another_prg_ram_size_is_refused) {
  REQUIRE_BATTERY_PROGRAM();
  TempDir dir;
  std::vector<uint8_t> image = read_file(kBatteryProgram);
  image[8] = 2;  // 16 KB of PRG-RAM
  const std::string bigger = dir / "bigger.nes";
  write_file(bigger, image);
  std::vector<uint8_t> state;
  {
    LibretroHost other(kCore);
    ASSERT_TRUE(other.load_game(bigger));
    ASSERT_EQ(other.memory(RETRO_MEMORY_SAVE_RAM).size(), 16384u);
    other.run(5);
    state = other.serialize();
  }
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  host.run(5);
  const std::vector<uint8_t> before = host.serialize();
  EXPECT_FALSE(host.unserialize(state));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_NE(host.log[0].find("PRG-RAM is 16384 bytes"), std::string::npos) << host.log[0];
  EXPECT_EQ(host.serialize(), before);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).size(), 8192u);
}

TEST(LibretroCore, battery_ram_and_work_ram_hold_what_the_game_wrote) {
  REQUIRE_BATTERY_PROGRAM();
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(kBatteryProgram));
  std::span<uint8_t> battery = host.memory(RETRO_MEMORY_SAVE_RAM);
  std::span<uint8_t> work = host.memory(RETRO_MEMORY_SYSTEM_RAM);
  ASSERT_EQ(battery.size(), 8192u);
  ASSERT_EQ(work.size(), 2048u);
  // A front end restores its save file into the memory before the first frame: the program's
  // power-up counter goes on from the restored value.
  battery[0] = 41;
  host.run(10);
  EXPECT_EQ(battery[0], 42);
  EXPECT_EQ(std::string(battery.begin() + 1, battery.begin() + 5), "VARN");
  EXPECT_EQ(work[0x10], 0x5A);
  EXPECT_GE(battery[0x12], 8);  // frames counted by the program's NMI

  // The memory map shows the same memories where the CPU sees them.
  ASSERT_EQ(host.memory_map.size(), 2u);
  EXPECT_EQ(host.memory_map[0].ptr, work.data());
  EXPECT_EQ(host.memory_map[0].start, 0x0000u);
  EXPECT_EQ(host.memory_map[0].len, 0x800u);
  EXPECT_TRUE(host.memory_map[0].flags & RETRO_MEMDESC_SYSTEM_RAM);
  EXPECT_EQ(host.memory_map[1].ptr, battery.data());
  EXPECT_EQ(host.memory_map[1].start, 0x6000u);
  EXPECT_EQ(host.memory_map[1].len, 0x2000u);
  EXPECT_TRUE(host.memory_map[1].flags & RETRO_MEMDESC_SAVE_RAM);
  EXPECT_TRUE(host.achievements);

  // A state load brings the saved battery RAM back into the same memory the front end holds.
  std::vector<uint8_t> state = host.serialize();
  battery[0] = 7;
  ASSERT_TRUE(host.unserialize(state));
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).data(), battery.data());
  EXPECT_EQ(battery[0], 42);
}

TEST(LibretroCore, game_without_battery_offers_no_save_ram) {
  REQUIRE_ROM(rom, "instr_test-v5/official_only.nes");
  LibretroHost host(kCore);
  ASSERT_TRUE(host.load_game(rom));
  host.run(30);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SAVE_RAM).size(), 0u);
  EXPECT_EQ(host.memory(RETRO_MEMORY_SYSTEM_RAM).size(), 2048u);
  // Its PRG-RAM (the test's status) is still in the memory map at $6000.
  ASSERT_EQ(host.memory_map.size(), 2u);
  EXPECT_EQ(host.memory_map[1].start, 0x6000u);
  EXPECT_EQ(host.memory_map[1].flags & RETRO_MEMDESC_SAVE_RAM, 0u);
  const auto* status = static_cast<const uint8_t*>(host.memory_map[1].ptr);
  EXPECT_EQ(status[1], 0xDE);
  EXPECT_EQ(status[2], 0xB0);
}

}  // namespace
