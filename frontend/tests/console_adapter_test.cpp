// The desktop program's real console adapter and game files, on images written to a temporary
// folder: what a drop opens, what the save and load keys write and read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game_files.h"
#include "open_emulator.h"
#include "screenshot_file.h"
#include "session.h"

namespace {

namespace fs = std::filesystem;

// A 32 KB NROM image whose program loops on itself; flags6 bit 1 marks a battery.
std::vector<uint8_t> looping_image(uint8_t flags6 = 0) {
  // The iNES layout: a 16-byte header, 32 KB of program and 8 KB of character data. The 2 and the
  // 1 in the header count these in units of 16 KB and 8 KB, so they must change together with the
  // sizes here.
  std::vector<uint8_t> image(16 + 0x8000 + 0x2000, 0);
  const uint8_t header[8] = {'N', 'E', 'S', 0x1A, 2, 1, flags6, 0};
  std::copy(std::begin(header), std::end(header), image.begin());
  const uint8_t loop[3] = {0x4C, 0x00, 0x80};  // $8000: JMP $8000
  // The program is mapped from $8000 on, so file offset 16 is address $8000.
  std::copy(std::begin(loop), std::end(loop), image.begin() + 16);
  // The CPU reads its start address from $FFFC, low byte first; $FFFC - $8000 = $7FFC into the
  // program.
  image[16 + 0x7FFC] = 0x00;  // reset vector $8000
  image[16 + 0x7FFD] = 0x80;
  return image;
}

// Gives each test its own temporary folder, named after the test, and helpers to put files in it
// and open images from it. The folder is emptied before the test as well as after it, so files
// left by a run that broke off cannot affect the result.
class ConsoleAdapter : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("varn_adapter_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path p = dir_ / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are in the
    // file before the path is returned. An existing file of that name is replaced, which later
    // tests use to swap a file's content.
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p.string();
  }
  LoadedGame open(const std::string& path) {
    // Keeps whatever opening an image prints out of the test's output; the captured text is
    // dropped.
    testing::internal::CaptureStdout();
    auto opened = open_emulator(path);
    testing::internal::GetCapturedStdout();
    // The ASSERT macros return without a value, so a helper that returns a game has to use EXPECT.
    EXPECT_TRUE(opened.ok()) << opened.error();
    return LoadedGame{std::move(opened).value(), path};
  }

  fs::path dir_;
};

TEST_F(ConsoleAdapter, a_dropped_image_runs_and_bad_files_give_their_text) {
  LoadedGame game = open(write("Game.nes", looping_image()));
  // run_frame() gives something that tests true only on failure, so false means the frame ran.
  EXPECT_FALSE(game.console->run_frame());
  EXPECT_EQ(game.console->frame_rgba().size(), kFrameBytes);
  EXPECT_FLOAT_EQ(game.console->frames_per_second(), 60.0988f);

  auto missing = open_emulator((dir_ / "none.nes").string());
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), std::strerror(ENOENT));

  // These 17 bytes are enough to fill a 16-byte header, so the expected message is about the
  // missing magic values and not about the length.
  auto text = open_emulator(write("notes.txt", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l',
                                                'd', ' ', 't', 'e', 'x', 't', '\n'}));
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error(), "Not a valid iNES/Nes2.0 rom: Nintendo header magic values not found");
}

TEST_F(ConsoleAdapter, battery_and_state_files_sit_beside_the_image) {
  // Battery-backed NROM: PRG-RAM at $6000 reaches the battery file.
  const std::string path = write("Game.nes", looping_image(0x02));
  auto files = make_game_files();
  {
    // The block ends this console's life before the image is opened again, so the 0x5A found below
    // can only have come through the battery file.
    LoadedGame game = open(path);
    auto ram = *game.console->battery_ram();
    ram[5] = 0x5A;
    game.console->set_battery_ram(ram);
    ASSERT_EQ(files->save_battery(game), std::nullopt);
  }
  ASSERT_TRUE(fs::exists(dir_ / "Game.srm"));
  LoadedGame again = open(path);
  files->load_battery(again);
  EXPECT_EQ((*again.console->battery_ram())[5], 0x5A);

  // Buttons and sprite limit serve as markers: saved as 0x81 and 8, then set to 0 and 255, they
  // must return to the saved values when the state is loaded.
  again.console->set_buttons1(0x81);
  again.console->set_sprite_limit(8);
  ASSERT_EQ(files->save_state(again, 1), std::nullopt);
  ASSERT_TRUE(fs::exists(dir_ / "Game.vrnst"));
  again.console->set_buttons1(0);
  again.console->set_sprite_limit(255);
  ASSERT_EQ(files->load_state(again, 1), std::nullopt);
  EXPECT_EQ(again.console->buttons1(), 0x81);
  EXPECT_EQ(again.console->sprite_limit(), 8);
}

TEST_F(ConsoleAdapter, snapshot_round_trip_returns_to_the_moment_and_fits_the_rewind_budget) {
  LoadedGame game = open(write("Game.nes", looping_image(0x02)));
  for (int i = 0; i < 10; ++i) ASSERT_FALSE(game.console->run_frame());
  game.console->take_samples();  // as the loop does before each snapshot
  game.console->set_buttons1(0x81);
  std::vector<uint8_t> before;
  ASSERT_EQ(game.console->snapshot(before), std::nullopt);
  // The whole ring of a plain game fits the budget: the full 30 seconds are kept.
  EXPECT_LE(before.size() * kRewindSnapshots, kRewindByteBudget) << before.size() << " bytes";

  // Moves the console on and changes the buttons, so the state really differs from the first
  // snapshot. The check that the two differ matters: if they were equal, the restore below would
  // prove nothing.
  for (int i = 0; i < 5; ++i) ASSERT_FALSE(game.console->run_frame());
  game.console->take_samples();
  game.console->set_buttons1(0);
  std::vector<uint8_t> later;
  ASSERT_EQ(game.console->snapshot(later), std::nullopt);
  ASSERT_NE(later, before);

  ASSERT_EQ(game.console->restore(before), std::nullopt);
  std::vector<uint8_t> again;
  // Taking a new snapshot right after the restore compares the whole saved state byte by byte, not
  // just the few values that have getters.
  ASSERT_EQ(game.console->snapshot(again), std::nullopt);
  EXPECT_EQ(again, before);
  EXPECT_EQ(game.console->buttons1(), 0x81);
  EXPECT_FALSE(game.console->run_frame()) << "the restored console runs on";
  game.console->take_samples();

  // A damaged snapshot is refused and changes nothing.
  std::vector<uint8_t> damaged(before.begin(), before.begin() + before.size() / 2);
  // The damaged bytes were cut from the old snapshot before this line overwrites it with the
  // present state, one frame further on. A restore that applied part of the damaged data before
  // refusing it could then show up in the last comparison.
  ASSERT_EQ(game.console->snapshot(before), std::nullopt);
  EXPECT_NE(game.console->restore(damaged), std::nullopt);
  ASSERT_EQ(game.console->snapshot(again), std::nullopt);
  EXPECT_EQ(again, before);
}

TEST_F(ConsoleAdapter, screenshots_are_pngs_beside_the_image_named_by_the_time) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and the name contains
  // 20240305.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 14;
  when.tm_min = 7;
  when.tm_sec = 9;
  EXPECT_EQ(screenshot_path("dir/Game.nes", when), "dir/Game-20240305-140709.png");
  // Only the last extension is dropped, and the number is added to the name for a repeated shot.
  // In the next case the dot belongs to the folder, so nothing is cut off.
  EXPECT_EQ(screenshot_path("dir/Game.old.zip", when, 2), "dir/Game.old-20240305-140709-2.png");
  EXPECT_EQ(screenshot_path("dir.d/Game", when), "dir.d/Game-20240305-140709.png");

  const std::string image = write("Game.nes", looping_image());
  const std::vector<uint8_t> picture(kFrameBytes, 0x80);
  // The two shots follow each other at once and so normally fall in the same second; their names
  // must differ all the same.
  auto first = write_screenshot(image, picture, kFrameWidth, kFrameHeight);
  auto second = write_screenshot(image, picture, kFrameWidth, kFrameHeight);
  ASSERT_TRUE(first.ok()) << first.error();
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_NE(first.value(), second.value()) << "a second shot never replaces the first";
  for (const std::string& path : {first.value(), second.value()}) {
    EXPECT_EQ(fs::path(path).parent_path(), dir_);
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("Game-")) << path;
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with the byte 0x89 followed by the letters "PNG", hence the offset of 1.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG") << path;
  }

  // The image's folder does not exist here, and the write is expected to fail instead of creating
  // it.
  auto refused = write_screenshot((dir_ / "missing" / "Game.nes").string(), picture, kFrameWidth,
                                  kFrameHeight);
  EXPECT_FALSE(refused.ok());
}

// Through the program's own game files: a battery file that cannot be read is reported when the
// game starts and left alone when it ends; one of the wrong length leaves the cartridge its 8 KB.
TEST_F(ConsoleAdapter, battery_files_that_cannot_be_taken_as_they_are_lose_nothing) {
  const std::string path = write("Game.nes", looping_image(0x02));
  const fs::path battery = dir_ / "Game.srm";
  // One byte more than 64 MiB. The file is written with a single 0x77 and then extended to this
  // size, so its size and first byte together show afterwards that it was left alone.
  const std::uintmax_t oversized = (std::uintmax_t{64} << 20) + 1;
  write("Game.srm", {0x77});
  fs::resize_file(battery, oversized);
  auto files = make_game_files();
  {
    LoadedGame game = open(path);
    EXPECT_EQ(files->load_battery(game), "Couldn't load battery file: File too large");
    // The refusal depends on the failed load before it: the game files object remembers that
    // failure, so both calls must go to the same object.
    EXPECT_EQ(files->save_battery(game),
              "Battery RAM not saved: " + battery.string() +
                  " could not be read when the game started and is left as it was");
  }
  EXPECT_EQ(fs::file_size(battery), oversized);
  EXPECT_EQ(std::ifstream(battery, std::ios::binary).get(), 0x77);

  // Replaces the oversized file with two bytes. The same game files object loads it without a
  // problem, and after that saving works again: the earlier refusal does not outlast a good load.
  write("Game.srm", {0x12, 0x34});
  LoadedGame game = open(path);
  ASSERT_EQ(files->load_battery(game), std::nullopt);
  auto ram = game.console->battery_ram();
  ASSERT_TRUE(ram.has_value());
  ASSERT_EQ(ram->size(), 8192u);
  EXPECT_EQ((*ram)[1], 0x34);
  ASSERT_EQ(files->save_battery(game), std::nullopt);
  // The save writes the full 8 KB of battery RAM, not the two bytes that were read.
  EXPECT_EQ(fs::file_size(battery), 8192u);
}

}  // namespace

namespace {

std::vector<uint8_t> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The empty braces stand for the end-of-stream iterator. A file that cannot be opened gives an
  // empty vector.
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(ConsoleAdapter, each_slot_has_its_file_and_failed_loads_say_why_in_plain_words) {
  LoadedGame game = open(write("Game.nes", looping_image()));
  // The first folder is the fallback for saves, the second holds the cheat files; both lie inside
  // the test's folder, so the user's real ones are not touched.
  auto files = make_game_files((dir_ / "data").string(), (dir_ / "cheats").string());
  ASSERT_EQ(files->save_state(game, 1), std::nullopt);
  ASSERT_EQ(files->save_state(game, 3), std::nullopt);
  EXPECT_TRUE(fs::exists(dir_ / "Game.vrnst")) << "slot 1 is the one state file of old";
  EXPECT_TRUE(fs::exists(dir_ / "Game.3.vrnst"));
  EXPECT_TRUE(files->slot_saved_at(game, 3).has_value());
  EXPECT_EQ(files->slot_saved_at(game, 2), std::nullopt);
  EXPECT_EQ(files->load_state(game, 3), std::nullopt);

  struct Case {
    int slot;
    std::vector<uint8_t> bytes;  // nothing: no file
    std::string message;
  };
  // The first half of a real save: its beginning is valid, so only the early end is left to
  // complain about.
  std::vector<uint8_t> cut = read_all(dir_ / "Game.vrnst");
  cut.resize(cut.size() / 2);
  // The cases use slots other than 1 and 3, which were saved above. A single zero byte is reported
  // as cut short, while sixteen bytes of text are reported as a foreign file.
  const Case cases[] = {
      {2, {}, "No save state in slot 2 yet"},
      {4, {0}, "This save state is damaged (it ends too early)"},
      {5, cut, "This save state is damaged (it ends too early)"},
      {6,
       {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n', 'm', 'o', 'r', 'e', '\n', '!'},
       "The file in slot 6 is not a save state of this program (incompatible version)"},
  };
  for (const Case& c : cases) {
    if (!c.bytes.empty()) write("Game." + std::to_string(c.slot) + ".vrnst", c.bytes);
    EXPECT_EQ(files->load_state(game, c.slot), c.message);
  }
  EXPECT_EQ(files->take_notice(), std::nullopt) << "the folder could be written";
}

TEST_F(ConsoleAdapter, saves_go_to_the_fallback_folder_when_the_games_cannot_be_written) {
  // A folder that even root cannot write: its path runs through a regular file.
  write("not-a-folder", {'x'});
  LoadedGame game = open(write("Game.nes", looping_image(0x02)));
  // The console comes from a real image, but the file functions go by game_path, so pointing it
  // below a regular file makes every write beside the game fail.
  game.game_path = (dir_ / "not-a-folder" / "Game.nes").string();
  // Neither this folder nor its parent exists yet, so the first save also depends on them being
  // created.
  const fs::path data = dir_ / "data" / "varn";
  auto files = make_game_files(data.string(), (dir_ / "cheats").string());

  ASSERT_EQ(files->save_state(game, 2), std::nullopt);
  EXPECT_TRUE(fs::exists(data / "Game.2.vrnst"));
  // take_notice() hands over the message and clears it. The battery and screenshot saves below use
  // the fallback folder too, yet must not raise it a second time.
  const std::optional<std::string> notice = files->take_notice();
  ASSERT_TRUE(notice.has_value());
  EXPECT_NE(notice->find(data.string() + "/"), std::string::npos) << *notice;
  ASSERT_EQ(files->save_battery(game), std::nullopt);
  EXPECT_TRUE(fs::exists(data / "Game.srm"));
  ASSERT_TRUE(files->save_screenshot(game).ok());
  EXPECT_EQ(files->take_notice(), std::nullopt) << "said once per game";
  EXPECT_EQ(files->load_state(game, 2), std::nullopt) << "read back from there";
  EXPECT_TRUE(files->slot_saved_at(game, 2).has_value());

  // A game in a folder that can be written still reads what only the fallback folder has,
  // and writes beside itself.
  LoadedGame movable = open(write("Game.nes", looping_image(0x02)));
  auto ram = *movable.console->battery_ram();
  // Cleared first, so that the 0x77 found after loading can only have come from the file in the
  // fallback folder.
  std::fill(ram.begin(), ram.end(), 0);
  movable.console->set_battery_ram(ram);
  std::vector<uint8_t> saved(ram.size(), 0x77);
  std::ofstream(data / "Game.srm", std::ios::binary)
      .write(reinterpret_cast<const char*>(saved.data()), std::streamsize(saved.size()));
  ASSERT_EQ(files->load_battery(movable), std::nullopt);
  EXPECT_EQ((*movable.console->battery_ram())[0], 0x77);
  // Slot 2 was saved only to the fallback folder, under the same base name "Game", so this finds
  // the state of the other game object. The save to slot 1 then goes beside the image and raises
  // no notice.
  EXPECT_EQ(files->load_state(movable, 2), std::nullopt);
  ASSERT_EQ(files->save_state(movable, 1), std::nullopt);
  EXPECT_TRUE(fs::exists(dir_ / "Game.vrnst"));
  EXPECT_EQ(files->take_notice(), std::nullopt);
}

TEST_F(ConsoleAdapter, cheats_come_from_the_games_file_and_bad_lines_are_named) {
  fs::create_directories(dir_ / "cheats");
  // Comments and blank lines count towards the line numbers, which is why the two bad codes are
  // reported at 5 and 6. Leading spaces are allowed, and the text after a code is its name.
  std::ofstream(dir_ / "cheats" / "Game.txt") << "# lives\n"
                                                 "SXIOPO infinite lives\n"
                                                 "\n"
                                                 "  075A:09:03 start with nine\n"
                                                 "SXIOP\n"
                                                 "ZZZZ:00\n";
  LoadedGame game = open(write("Game.nes", looping_image()));
  auto files = make_game_files((dir_ / "data").string(), (dir_ / "cheats").string());
  const CheatList list = files->load_cheats(game);
  // The six-letter code has no compare value, so its third field is empty; 075A:09:03 gives
  // address, value and compare value in that order.
  EXPECT_EQ(list.cheats, (std::vector<Cheat>{{0x91D9, 0xAD, std::nullopt}, {0x075A, 0x09, 0x03}}));
  const std::string file = (dir_ / "cheats" / "Game.txt").string();
  EXPECT_EQ(list.problems,
            (std::vector<std::string>{
                file + ":5: 'SXIOP' is not a cheat code: a Game Genie code has 6 or 8 letters",
                file + ":6: 'ZZZZ:00' is not a cheat code: a raw code is ADDR:VALUE or "
                       "ADDR:VALUE:COMPARE in hex (ADDR up to FFFF)"}));
  // The cheat file is found by the image's name. There is no Other.txt, so the list is empty and
  // the codes of Game.txt do not carry over.
  LoadedGame other = open(write("Other.nes", looping_image()));
  EXPECT_TRUE(files->load_cheats(other).cheats.empty());
}

// The Cheats screen's edits: an entry turned off keeps its line with a '-', names and new
// entries are written, and the comments and bad lines of the file stay as they were.
TEST_F(ConsoleAdapter, cheat_edits_are_written_back_keeping_the_files_other_lines) {
  fs::create_directories(dir_ / "cheats");
  std::ofstream(dir_ / "cheats" / "Game.txt") << "# lives\n"
                                                 "SXIOPO infinite lives\n"
                                                 "SXIOP\n"
                                                 "-075A:09 start with nine\n";
  LoadedGame game = open(write("Game.nes", looping_image()));
  auto files = make_game_files((dir_ / "data").string(), (dir_ / "cheats").string());
  CheatList list = files->load_cheats(game);
  // The entries hold every valid line, also those turned off, while the cheats hold just the codes
  // in force. The bad line "SXIOP" is in neither list.
  ASSERT_EQ(list.entries, (std::vector<CheatEntry>{{"SXIOPO", "infinite lives", true},
                                                   {"075A:09", "start with nine", false}}));
  EXPECT_EQ(list.cheats, (std::vector<Cheat>{{0x91D9, 0xAD, std::nullopt}}));

  std::vector<CheatEntry> edited = list.entries;
  // Three kinds of edit at once: one entry turned off, one renamed and turned on, one added
  // without a name. Two stay enabled, so two cheats are expected.
  edited[0].enabled = false;
  edited[1] = {"075A:09", "nine lives", true};
  edited.push_back({"AAAAAA", "", true});
  ASSERT_EQ(replace_cheat_entries(list, edited), std::nullopt);
  EXPECT_EQ(list.cheats.size(), 2u);
  EXPECT_EQ(replace_cheat_entries(list, {{"NOTACODE", "", true}}),
            "'NOTACODE' is not a cheat code: a Game Genie code uses only the letters A P Z L G I "
            "T Y E O X U K S V N");
  EXPECT_EQ(list.entries, edited) << "a refused edit leaves the list as it was";

  ASSERT_EQ(files->save_cheats(game, list), std::nullopt);
  std::ifstream in(dir_ / "cheats" / "Game.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The lines that are not entries come first in their old order, then the entries in list order.
  // Two spaces separate code and name, and an entry without a name ends after its code.
  EXPECT_EQ(text, "# lives\nSXIOP\n-SXIOPO  infinite lives\n075A:09  nine lives\nAAAAAA\n");
  const CheatList again = files->load_cheats(game);
  // Reading the file back must give the same entries, so the "-" and the two spaces written above
  // do not end up in codes or names.
  EXPECT_EQ(again.entries, edited);
  EXPECT_EQ(again.cheats, list.cheats);
}

}  // namespace
