/*
 * Exercises how battery RAM and save states get to disk and back, using real files in a temporary
 * folder. Tests that touch the disk start from an empty folder of their own, build consoles from
 * generated cartridge images and pass them to BatteryFile, save_state_file or load_state_file.
 * Writes and loads give back an optional error text, so an empty optional means success. The exact
 * texts are compared, and so are the encoded states of a console before and after a refused load,
 * which shows whether anything in it changed. BatteryFile carries state between calls: a failed
 * read decides what a later write on the same object does.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console_state_helpers.h"
#include "mapper/board_table.h"
#include "persist/battery_file.h"
#include "persist/file_names.h"
#include "persist/replacing_file.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

std::string fresh_dir(const std::string& name) {
  // Named per process: test runs of other checkouts share the temporary folder.
  fs::path dir = fs::path(::testing::TempDir()) / ("varn_" + std::to_string(getpid()) + "_" + name);
  // Process ids are reused, so a folder of this name may be left from an earlier run. Its files
  // would upset the tests that expect an absent file or a single entry.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

// A file that cannot be opened gives empty bytes, not an error, so a missing file shows up as a
// mismatch in the comparison that follows.
Bytes file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary, so the bytes are flushed and the
// file closed before the caller's next statement reads it. The folder must exist already; a failed
// write is not reported here.
void put_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Comparing the whole list means that a leftover temporary beside the file gives false, and so
// does an empty folder. Directory order does not matter, since only a one-element list can match.
bool only_entry_is(const std::string& dir, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names == std::vector<std::string>{name};
}

TEST(GameFileNames, extension_of_the_file_name_is_replaced) {
  // Only the last extension goes: Game.old.zip keeps ".old". A leading dot starts a name, not an
  // extension, a bare trailing dot counts as an empty extension, and the dot in the folder a.b is
  // left alone.
  const std::pair<const char*, const char*> cases[] = {
      {"dir/Game.nes", "dir/Game.srm"}, {"dir/Game.old.zip", "dir/Game.old.srm"},
      {"dir/Game", "dir/Game.srm"},     {"dir/.hidden", "dir/.hidden.srm"},
      {"dir/Game.", "dir/Game.srm"},    {"a.b/Game", "a.b/Game.srm"},
      {"Game.nes", "Game.srm"},         {"/abs/x.NES", "/abs/x.srm"},
  };
  for (const auto& [game, battery] : cases) EXPECT_EQ(battery_path(game), battery) << game;
  EXPECT_EQ(save_state_path("dir/Game.nes"), "dir/Game.vrnst");
}

TEST(BatteryFile, battery_ram_survives_into_a_second_console) {
  const std::string dir = fresh_dir("battery");
  BatteryFile file(battery_path(dir + "/Game.nes"));
  auto first = make_console(busy_image(1, 4, 0x02));
  ASSERT_TRUE(first);
  run_frames(*first, 2);  // the program writes its counter to $6000
  // $7123 is offset 0x1123 of the RAM that starts at $6000, away from the counter the program
  // keeps changing, so the value is known when it is read back.
  first->bus.write(0x7123, 0xA5);
  ASSERT_FALSE(file.write(first->battery_ram()).has_value());
  EXPECT_EQ(file_bytes(file.path()), *first->battery_ram());
  auto second = make_console(busy_image(1, 4, 0x02));
  auto bytes = file.read();
  // The result has two layers: ok() tells whether reading went well, and the optional inside it
  // whether there was a file at all.
  ASSERT_TRUE(bytes.ok() && bytes.value().has_value());
  // The second console has run no frames, so the 0xA5 and the counter can only have come from the
  // file.
  second->set_battery_ram(*bytes.value());
  EXPECT_EQ(second->bus.read(0x7123), 0xA5);
  EXPECT_EQ(second->battery_ram(), first->battery_ram());
}

TEST(BatteryFile, no_battery_writes_nothing_but_a_file_beside_it_still_loads) {
  const std::string dir = fresh_dir("no_battery");
  BatteryFile file(dir + "/Game.srm");
  auto cpu = make_console(busy_image(0, 1));
  ASSERT_FALSE(cpu->battery_ram().has_value());
  // Without a battery the argument is an empty optional. That counts as success and must not
  // create a file.
  ASSERT_FALSE(file.write(cpu->battery_ram()).has_value());
  EXPECT_FALSE(fs::exists(file.path()));
  auto absent = file.read();
  ASSERT_TRUE(absent.ok()) << absent.error();
  EXPECT_FALSE(absent.value().has_value());
  put_file(file.path(), Bytes(8192, 0x3C));
  auto bytes = file.read();
  ASSERT_TRUE(bytes.ok() && bytes.value().has_value());
  cpu->set_battery_ram(*bytes.value());
  EXPECT_EQ(cpu->bus.read(0x6010), 0x3C);
}

// PRG-RAM keeps the cartridge's 8 KB whatever the file's length: the file's bytes fill its
// start, the rest stays as the cartridge has it, and the next save writes all 8 KB again.
TEST(BatteryFile, a_file_of_the_wrong_length_keeps_the_cartridge_ram_size) {
  const std::string dir = fresh_dir("battery_length");
  // The lengths sit around the two probed offsets: $6001 is byte 1, replaced from length 2 on, and
  // $7FFF is byte 8191, replaced from 8192 on. With 8191 bytes the last one therefore keeps 0x22,
  // and of 20000 bytes those past the first 8192 are dropped.
  for (size_t length : {size_t{0}, size_t{2}, size_t{8191}, size_t{8192}, size_t{20000}}) {
    SCOPED_TRACE(length);
    BatteryFile file(dir + "/Game.srm");
    put_file(file.path(), Bytes(length, 0x3C));
    auto cpu = make_console(busy_image(1, 4, 0x02));
    // Marks set before the load differ from the file's 0x3C, so bytes the file did not reach can
    // be told from bytes it filled.
    cpu->bus.write(0x6001, 0x11);
    cpu->bus.write(0x7FFF, 0x22);
    auto bytes = file.read();
    ASSERT_TRUE(bytes.ok() && bytes.value().has_value());
    cpu->set_battery_ram(*bytes.value());
    EXPECT_EQ(cpu->bus.read(0x6001), length > 1 ? 0x3C : 0x11);
    EXPECT_EQ(cpu->bus.read(0x7FFF), length >= 8192 ? 0x3C : 0x22);
    run_frames(*cpu, 2);  // the program keeps writing $6000
    cpu->bus.write(0x7000, 0x5A);
    EXPECT_EQ(cpu->bus.read(0x7000), 0x5A);
    ASSERT_FALSE(file.write(cpu->battery_ram()).has_value());
    EXPECT_EQ(file_bytes(file.path()).size(), 8192u);
  }
}

// A battery file that is there but cannot be read is reported and never written over: it may
// hold the player's only copy of their saves. Only a missing file passes silently.
TEST(BatteryFile, an_unreadable_file_is_reported_and_kept) {
  const std::string dir = fresh_dir("battery_unreadable");
  const std::string big = dir + "/Big.srm";
  put_file(big, Bytes{0x77});
  // One byte more than 64 MiB, 67108865 in all. Growing the file keeps its first byte, 0x77, which
  // is checked at the end.
  fs::resize_file(big, (size_t(64) << 20) + 1);  // sparse, like a stray huge file
  fs::create_directories(dir + "/Dir.srm");
  const std::pair<std::string, std::string> cases[] = {
      {big, "Couldn't load battery file: File too large"},
      {dir + "/Dir.srm", "Couldn't load battery file: Is a directory"},
  };
  auto cpu = make_console(busy_image(1, 4, 0x02));
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    BatteryFile file(path);
    auto bytes = file.read();
    ASSERT_FALSE(bytes.ok());
    EXPECT_EQ(bytes.error(), message);
    // The refusal depends on the failed read just before it on the same object; the write itself
    // does not get as far as touching the path.
    EXPECT_EQ(file.write(cpu->battery_ram()), "Battery RAM not saved: " + path +
                                                  " could not be read when the game started "
                                                  "and is left as it was");
  }
  EXPECT_EQ(fs::file_size(big), (size_t(64) << 20) + 1);
  EXPECT_EQ(std::ifstream(big, std::ios::binary).get(), 0x77);
  EXPECT_TRUE(fs::is_directory(dir + "/Dir.srm"));
  // Once the file reads again, saving works again.
  BatteryFile file(big);
  // A new object knows nothing of the earlier failures, so it has to fail a read first. The
  // successful read after the resize is then what lifts the refusal.
  ASSERT_FALSE(file.read().ok());
  fs::resize_file(big, 8192);
  ASSERT_TRUE(file.read().ok());
  EXPECT_FALSE(file.write(cpu->battery_ram()).has_value());
  EXPECT_EQ(file_bytes(big), *cpu->battery_ram());
}

TEST(ReplacingFile, failed_writes_keep_the_old_file_and_leave_no_temporary) {
  const std::string dir = fresh_dir("replace");
  // The target is a directory: the rename at the end fails.
  const std::string as_dir = dir + "/Game.vrnst";
  fs::create_directories(as_dir + "/inside");
  auto cpu = make_console(busy_image(0, 1));
  auto failure = save_state_file(*cpu, as_dir);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "Couldn't write the savestate to file: io error: Is a directory");
  EXPECT_TRUE(fs::exists(as_dir + "/inside"));
  // The new state went to a temporary before the rename, so this also checks that the temporary
  // was removed after the failure.
  EXPECT_TRUE(only_entry_is(dir, "Game.vrnst"));
  // No such folder: the file cannot be created.
  auto no_dir = save_state_file(*cpu, dir + "/missing/Game.vrnst");
  ASSERT_TRUE(no_dir.has_value());
  EXPECT_EQ(*no_dir, "Couldn't create savestate file: No such file or directory");
  // No read came before this write, so it is not refused as unreadable and fails only when the
  // file is to be created.
  EXPECT_EQ(BatteryFile(dir + "/missing/Game.srm").write(Bytes{1, 2}),
            "Couldn't save: No such file or directory");
}

TEST(ReplacingFile, write_failing_midway_keeps_the_old_state_file) {
  const std::string dir = fresh_dir("midway");
  const std::string path = dir + "/Game.vrnst";
  const Bytes old = {'o', 'l', 'd'};
  put_file(path, old);
  auto cpu = make_console(busy_image(0, 1));
  // A file size limit makes the writes past 4 KiB fail, as a full disk would.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process may
  // raise the soft one again.
  rlimit small = saved;
  small.rlim_cur = 4096;
  // Going past the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored, the write fails with EFBIG instead, the "File too large" expected below.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto failure = save_state_file(*cpu, path);
  // The limit holds for the whole process, so it is lifted before any assertion can leave the
  // test; otherwise later tests would write under it.
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "Couldn't write the savestate to file: io error: File too large");
  EXPECT_EQ(file_bytes(path), old);
  EXPECT_TRUE(only_entry_is(dir, "Game.vrnst"));
  // Without the limit the save replaces the old file with a complete state.
  ASSERT_FALSE(save_state_file(*cpu, path).has_value());
  EXPECT_EQ(file_bytes(path), state_bytes(*cpu));
}

TEST(StateFile, load_failures_give_their_messages_and_keep_the_game) {
  const std::string dir = fresh_dir("load");
  auto cpu = make_console(busy_image(0, 1));
  run_frames(*cpu, 1);
  const Bytes before = state_bytes(*cpu);
  put_file(dir + "/text.vrnst", {'h', 'e', 'l', 'l', 'o', '\n'});
  put_file(dir + "/empty.vrnst", {});
  // Long enough to hold the header, so decoding gets into the body before the bytes run out. The
  // empty file already ends in the header, and the text file is long enough for one but does not
  // match it.
  put_file(dir + "/short.vrnst", Bytes(before.begin(), before.begin() + 500));
  const std::pair<std::string, std::string> cases[] = {
      {"absent.vrnst", "Couldn't load state: No such file or directory"},
      {"text.vrnst", "Couldn't deserialize emu: incompatible version"},
      {"empty.vrnst", "Couldn't deserialize emu: io error: failed to fill whole buffer"},
      {"short.vrnst", "Couldn't deserialize emu: io error: failed to fill whole buffer"},
  };
  for (const auto& [name, message] : cases) {
    EXPECT_EQ(load_state_file(*cpu, dir + "/" + name), message);
    // The same console goes through all the cases, so a change made by any failed load would show
    // here.
    EXPECT_EQ(state_bytes(*cpu), before) << name;
  }
}

TEST(StateFile, saved_file_loads_back_to_the_saved_moment) {
  const std::string dir = fresh_dir("save_load");
  const std::string path = dir + "/Game.vrnst";
  auto cpu = make_console(busy_image(4, 8));
  run_frames(*cpu, 5);
  ASSERT_FALSE(save_state_file(*cpu, path).has_value());
  const Bytes saved = state_bytes(*cpu);
  EXPECT_EQ(file_bytes(path), saved);
  run_frames(*cpu, 3);
  // Makes sure the console has moved on; otherwise a load that did nothing would pass.
  ASSERT_NE(state_bytes(*cpu), saved);
  ASSERT_FALSE(load_state_file(*cpu, path).has_value());
  EXPECT_EQ(state_bytes(*cpu), saved);
}

// The state holds no ROM, so one saved from another game would run its board over this game's
// ROM. The load is refused, the running game untouched.
TEST(StateFile, a_state_of_another_game_is_refused) {
  struct Case {
    std::vector<uint8_t> saved_image, running_image;
    std::function<void(CartHeader&)> change;  // applied to the saved console's header
    const char* reason;
  };
  auto same = [](CartHeader&) {};
  // The second argument of busy_image counts 8 KB CHR banks: 8 give 65536 bytes, 4 give 32768, and
  // 0 gives a board with 8192 bytes of CHR-RAM. In the first three rows the CHR size differs as
  // well, yet the reason names the mapper, so the mapper is compared first.
  const Case cases[] = {
      {busy_image(4, 8), busy_image(0, 1), same, "its mapper is 4, the running game's is 0"},
      {busy_image(0, 1), busy_image(1, 4), same, "its mapper is 0, the running game's is 1"},
      {busy_image(0, 1), busy_image(4, 8), same, "its mapper is 0, the running game's is 4"},
      {busy_image(4, 8), busy_image(4, 8), [](CartHeader& h) { h.submapper = 1; },
       "its submapper is 1, the running game's is 0"},
      {busy_image(4, 8), busy_image(4, 8), [](CartHeader& h) { h.prg_size *= 2; },
       "its PRG-ROM size is 262144, the running game's is 131072"},
      {busy_image(4, 8), busy_image(4, 4), same,
       "its CHR-ROM size is 65536, the running game's is 32768"},
      {busy_image(2, 0), busy_image(2, 0), [](CartHeader& h) { h.chr_ram_size = 0x4000; },
       "its CHR-RAM size is 16384, the running game's is 8192"},
  };
  const std::string dir = fresh_dir("other_game");
  const std::string path = dir + "/Game.vrnst";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    auto saved = make_console(c.saved_image);
    auto running = make_console(c.running_image);
    ASSERT_TRUE(saved && running);
    run_frames(*saved, 3);
    run_frames(*running, 2);
    // Changed after the frames have run and before the save, so the console plays with its true
    // header and only the file carries the altered one.
    c.change(saved->bus.cart->header);
    ASSERT_FALSE(save_state_file(*saved, path).has_value());
    const Bytes before = state_bytes(*running);
    EXPECT_EQ(
        load_state_file(*running, path),
        std::string("Couldn't deserialize emu: the save state is of another game: ") + c.reason);
    EXPECT_EQ(state_bytes(*running), before);
    run_frames(*running, 1);
  }
}

// Every board of the table: a state of it is refused by a game on the next board of the table
// (and that game's state by it), with nothing of the running game changed.
TEST(StateFile, states_of_every_board_are_refused_by_another_board_s_game) {
  std::vector<uint16_t> mappers;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
    // Rows without a mapper number are left out at compile time, as front() has nothing to return
    // for them.
    if constexpr (!Row::mappers.empty()) {
      // Rows of one number's submapper variants share it: one of them stands for all.
      const uint16_t mapper = Row::mappers.front();
      if (std::find(mappers.begin(), mappers.end(), mapper) == mappers.end()) {
        mappers.push_back(mapper);
      }
    }
  });
  const std::string dir = fresh_dir("every_board");
  const std::string path = dir + "/Game.vrnst";
  for (size_t i = 0; i < mappers.size(); ++i) {
    // The index wraps, so the last board is paired with the first. The numbers must be distinct: a
    // pair of equal ones would not be refused for its mapper.
    const uint16_t saved_mapper = mappers[i], running_mapper = mappers[(i + 1) % mappers.size()];
    for (auto [from, into] :
         {std::pair{saved_mapper, running_mapper}, std::pair{running_mapper, saved_mapper}}) {
      SCOPED_TRACE(std::to_string(from) + " into " + std::to_string(into));
      auto saved = make_console(busy_image(from, 4));
      auto running = make_console(busy_image(into, 4));
      ASSERT_TRUE(saved && running);
      run_frames(*saved, 2);
      run_frames(*running, 1);
      ASSERT_FALSE(save_state_file(*saved, path).has_value());
      const Bytes before = state_bytes(*running);
      EXPECT_EQ(load_state_file(*running, path),
                "Couldn't deserialize emu: the save state is of another game: its mapper is " +
                    std::to_string(from) + ", the running game's is " + std::to_string(into));
      EXPECT_EQ(state_bytes(*running), before);
    }
  }
}

}  // namespace
