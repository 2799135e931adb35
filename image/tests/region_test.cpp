// The television system chosen for an opened image: an old iNES header names none, so a PAL tag
// in the file's name or in its archive entry's name makes it PAL; an NES 2.0 header's own says
// it; a system given when the console powers up wins over both.
#include "image/region.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "image/open_console.h"
#include "test_files.h"
#include "zip_writer.h"

namespace {

TEST(Region, pal_tags_are_whole_first_names_of_a_group_in_any_case) {
  struct Case {
    const char* name;
    bool pal;
  };
  // Only the first name in a group counts, so (Europe, Brazil) is PAL and (USA, Europe) is not.
  // The group may stand anywhere in the name, but it needs its closing bracket, and a word outside
  // brackets or after another word, as in (Rev E), doesn't count.
  const Case cases[] = {
      {"Game (E).nes", true},
      {"Game (e).nes", true},
      {"Game (Europe) (Rev 1).nes", true},
      {"Game (PAL).nes", true},
      {"Game (Australia).nes", true},
      {"Spiel (Germany).nes", true},
      {"Jeu (France).nes", true},
      {"Juego (Spain).nes", true},
      {"Gioco (ITALY).nes", true},
      {"Spel (Sweden).nes", true},
      {"Game (Europe, Brazil).nes", true},
      {"Game (USA, Europe).nes", false},
      {"Game (Japan, USA).nes", false},
      {"Game (U).nes", false},
      {"Game (World).nes", false},
      {"Game (Rev E).nes", false},
      {"Europe.nes", false},
      {"Game (E.nes", false},
      {"Game [!] (Sweden) [b1].nes", true},
  };
  for (const Case& c : cases) EXPECT_EQ(name_has_pal_tag(c.name), c.pal) << c.name;
}

// In byte 7 the value 0x08 marks an NES 2.0 header, and byte 12 holds that format's timing. The
// sizes fit one 16 KiB program bank and one 8 KiB graphics bank.
Bytes image(bool nes2, uint8_t timing) {
  Bytes b(16 + 0x4000 + 0x2000, 0);
  const uint8_t header[] = {'N', 'E', 'S', 0x1A, 1,     1, 0, uint8_t(nes2 ? 0x08 : 0),
                            0,   0,   0,   0,    timing};
  std::copy(std::begin(header), std::end(header), b.begin());
  return b;
}

TEST(Region, names_choose_pal_only_for_old_headers) {
  struct Case {
    const char* what;
    bool nes2;
    const char *file, *entry;
    std::optional<CartTiming> timing;
  };
  // No value means that the names decide nothing and the header's timing stands. One tag is
  // enough, in the file name or in the entry name.
  const Case cases[] = {
      {"iNES, PAL file name", false, "Game (E).nes", "", CartTiming::PAL},
      {"iNES, PAL entry name", false, "game.zip", "Game (Europe).nes", CartTiming::PAL},
      {"iNES, PAL archive name", false, "Game (PAL).zip", "game.nes", CartTiming::PAL},
      {"iNES, no tag", false, "Game (USA).nes", "", std::nullopt},
      {"NES 2.0 keeps its own", true, "Game (E).nes", "Game (Europe).nes", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timing_from_names(image(c.nes2, 0), c.file, c.entry), c.timing) << c.what;
  }
}

// Through the files: the console's header carries the chosen system, for a plain file and for
// an archive entry.
TEST(Region, opened_consoles_run_on_the_chosen_system) {
  TempDir dir;
  ZipBuilder zip;
  const Bytes game = image(false, 0);
  struct Case {
    std::string path;
    std::optional<CartTiming> option;
    CartTiming timing;
  };
  // The last two rows reuse files that the first two write. This works because the items of a
  // braced list are evaluated from left to right, so those rows must stay after them.
  const Case cases[] = {
      {dir.write("Game (Europe).nes", game), std::nullopt, CartTiming::PAL},
      {dir.write("Game (USA).nes", game), std::nullopt, CartTiming::Unknown},
      {dir.write("games.zip", zip.build({stored_entry("Game (E).nes", game)})), std::nullopt,
       CartTiming::PAL},
      {dir.write("Game (Germany).zip", zip.build({stored_entry("game.nes", game)})), std::nullopt,
       CartTiming::PAL},
      {dir.path("Game (Europe).nes"), CartTiming::NTSC, CartTiming::NTSC},
      {dir.path("Game (USA).nes"), CartTiming::Dendy, CartTiming::Dendy},
  };
  for (const Case& c : cases) {
    // Keeps whatever opening prints out of the test output. The capture is ended before the
    // ASSERT, which may leave the function, since GoogleTest allows only one capture of stdout at
    // a time.
    testing::internal::CaptureStdout();
    auto cpu = open_console(c.path, {c.option});
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(cpu.ok()) << c.path << ": " << cpu.error();
    EXPECT_EQ(cpu.value()->bus.checked_cart().header.timing, c.timing) << c.path;
  }
  testing::internal::CaptureStdout();
  // Opened without a system given, so the tag in the file name alone has to bring the frame rate
  // down to PAL's 50 or so from NTSC's 60.
  auto pal = open_console(dir.path("Game (Europe).nes"));
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(pal.ok());
  EXPECT_NEAR(pal.value()->frames_per_second(), 50.007f, 0.01f);
}

}  // namespace
