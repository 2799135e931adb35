#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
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
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

Bytes file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void put_file(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool only_entry_is(const std::string& dir, const std::string& name) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  return names == std::vector<std::string>{name};
}

TEST(GameFileNames, extension_of_the_file_name_is_replaced) {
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
  first->bus.write(0x7123, 0xA5);
  ASSERT_FALSE(file.write(first->battery_ram()).has_value());
  EXPECT_EQ(file_bytes(file.path()), *first->battery_ram());
  auto second = make_console(busy_image(1, 4, 0x02));
  auto bytes = file.read();
  ASSERT_TRUE(bytes.ok() && bytes.value().has_value());
  second->set_battery_ram(*bytes.value());
  EXPECT_EQ(second->bus.read(0x7123), 0xA5);
  EXPECT_EQ(second->battery_ram(), first->battery_ram());
}

TEST(BatteryFile, no_battery_writes_nothing_but_a_file_beside_it_still_loads) {
  const std::string dir = fresh_dir("no_battery");
  BatteryFile file(dir + "/Game.srm");
  auto cpu = make_console(busy_image(0, 1));
  ASSERT_FALSE(cpu->battery_ram().has_value());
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
  for (size_t length : {size_t{0}, size_t{2}, size_t{8191}, size_t{8192}, size_t{20000}}) {
    SCOPED_TRACE(length);
    BatteryFile file(dir + "/Game.srm");
    put_file(file.path(), Bytes(length, 0x3C));
    auto cpu = make_console(busy_image(1, 4, 0x02));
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
    EXPECT_EQ(file.write(cpu->battery_ram()), "Battery RAM not saved: " + path +
                                                  " could not be read when the game started "
                                                  "and is left as it was");
  }
  EXPECT_EQ(fs::file_size(big), (size_t(64) << 20) + 1);
  EXPECT_EQ(std::ifstream(big, std::ios::binary).get(), 0x77);
  EXPECT_TRUE(fs::is_directory(dir + "/Dir.srm"));
  // Once the file reads again, saving works again.
  BatteryFile file(big);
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
  EXPECT_TRUE(only_entry_is(dir, "Game.vrnst"));
  // No such folder: the file cannot be created.
  auto no_dir = save_state_file(*cpu, dir + "/missing/Game.vrnst");
  ASSERT_TRUE(no_dir.has_value());
  EXPECT_EQ(*no_dir, "Couldn't create savestate file: No such file or directory");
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
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  auto failure = save_state_file(*cpu, path);
  setrlimit(RLIMIT_FSIZE, &saved);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(*failure, "Couldn't write the savestate to file: io error: File too large");
  EXPECT_EQ(file_bytes(path), old);
  EXPECT_TRUE(only_entry_is(dir, "Game.vrnst"));
  // Without the limit the save replaces the old file with a complete state.
  ASSERT_FALSE(save_state_file(*cpu, path).has_value());
  EXPECT_EQ(file_bytes(path), state_bytes(*cpu));
}

// Names of up to 255 bytes: 83 three-byte characters and ".srm" make 253. The temporary file
// of a write must fit the limit too, for the battery file and the save state alike.
TEST(ReplacingFile, the_longest_names_can_be_written) {
  const std::string dir = fresh_dir("long_names");
  std::string stem;
  for (int i = 0; i < 83; ++i) stem += "\xE6\xBC\xA2";  // U+6F22
  auto cpu = make_console(busy_image(1, 4, 0x02));
  ASSERT_TRUE(cpu);
  const std::string battery = battery_path(dir + "/" + stem + ".nes");
  const std::string state = dir + "/" + stem.substr(0, 80 * 3) + ".vrnst";  // 246 bytes
  ASSERT_EQ(fs::path(battery).filename().string().size(), 253u);
  EXPECT_EQ(BatteryFile(battery).write(cpu->battery_ram()), std::nullopt);
  EXPECT_EQ(file_bytes(battery), *cpu->battery_ram());
  EXPECT_EQ(save_state_file(*cpu, state), std::nullopt);
  EXPECT_EQ(file_bytes(state), state_bytes(*cpu));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir)) entries += e.is_regular_file();
  EXPECT_EQ(entries, 2) << "no temporary file is left";
}

// A battery or state file that is a symbolic link (to a folder the player syncs, say) is written
// through: the file it points at gets the new bytes and the link stays a link. A link to nothing
// yet creates its target.
TEST(ReplacingFile, a_symbolic_link_is_written_through_to_its_target) {
  const std::string dir = fresh_dir("symlinks");
  fs::create_directories(dir + "/saves/deeper");
  put_file(dir + "/saves/deeper/Game.srm", Bytes{1});
  fs::create_symlink("deeper/Game.srm", dir + "/saves/link.srm");  // relative, in a chain
  const struct {
    const char* link;
    std::string target;  // the link's text
    std::string real;    // the file that must get the bytes
  } cases[] = {
      {"relative_chain.srm", "saves/link.srm", dir + "/saves/deeper/Game.srm"},
      {"absolute.srm", dir + "/saves/deeper/Game.srm", dir + "/saves/deeper/Game.srm"},
      {"dangling.srm", "saves/New.srm", dir + "/saves/New.srm"},
  };
  uint8_t value = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    const std::string link = dir + "/" + c.link;
    fs::create_symlink(c.target, link);
    const Bytes bytes(64, ++value);
    EXPECT_EQ(replace_file(link, bytes), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), c.target);
    EXPECT_EQ(file_bytes(c.real), bytes);
  }
  EXPECT_TRUE(fs::is_symlink(dir + "/saves/link.srm"));
  auto cpu = make_console(busy_image(0, 1));
  fs::create_symlink("saves/deeper/Game.vrnst", dir + "/Game.vrnst");
  ASSERT_EQ(save_state_file(*cpu, dir + "/Game.vrnst"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir + "/Game.vrnst"));
  EXPECT_EQ(file_bytes(dir + "/saves/deeper/Game.vrnst"), state_bytes(*cpu));
  for (const std::string& sub : {dir, dir + "/saves", dir + "/saves/deeper"}) {
    for (const auto& e : fs::directory_iterator(sub)) {
      EXPECT_FALSE(e.path().filename().string().find("tmp") != std::string::npos) << e.path();
    }
  }
  // A loop of links is refused, not followed for ever.
  fs::create_symlink("loop_b.srm", dir + "/loop_a.srm");
  fs::create_symlink("loop_a.srm", dir + "/loop_b.srm");
  EXPECT_EQ(replace_file(dir + "/loop_a.srm", Bytes{1}), std::strerror(ELOOP));
}

// A FIFO or a device under the file's name is never replaced by a regular file (as root, a save
// to /dev/full once replaced the device node). The device is made in a scratch folder, which
// needs root; without it that case is left out.
TEST(ReplacingFile, a_fifo_or_device_is_refused_and_left_as_it_is) {
  const std::string dir = fresh_dir("not_regular");
  const std::string fifo = dir + "/Game.vrnst";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto cpu = make_console(busy_image(0, 1));
  EXPECT_EQ(save_state_file(*cpu, fifo),
            "Couldn't create savestate file: Not a regular file (a FIFO or pipe)");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_EQ(BatteryFile(fifo).write(Bytes{1, 2}),
            "Couldn't save: Not a regular file (a FIFO or pipe)");
  EXPECT_TRUE(fs::is_fifo(fifo));
  const std::string device = dir + "/full";
  if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    std::printf("cannot make a device node here (needs root): device case left out\n");
  } else {
    EXPECT_EQ(save_state_file(*cpu, device),
              "Couldn't create savestate file: Not a regular file (a character device)");
    EXPECT_TRUE(fs::is_character_file(device));
  }
  EXPECT_TRUE(only_entry_is(dir, "Game.vrnst") || fs::exists(device));
}

// A write killed halfway leaves its temporary file; the next write of the same target removes
// it, and one of an earlier release's name (the target's name, ".tmp" and the process id) too.
// A temporary file of a process still running is its write in progress and stays.
TEST(ReplacingFile, temporaries_of_killed_writes_are_removed_at_the_next_write) {
  const std::string dir = fresh_dir("stale");
  const std::string target = dir + "/Game.srm";
  auto count_files = [&] {
    return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
  };
  // A write in progress in another process: it says when its temporary file is there.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t running = ::fork();
  ASSERT_GE(running, 0);
  if (running == 0) {
    auto sink = ReplacingFileSink::create(target);
    ::write(ready[1], "x", 1);
    ::pause();
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(count_files(), 1);
  // A write killed before it finished.
  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    auto sink = ReplacingFileSink::create(target);
    if (sink) sink.value()->write(Bytes(100, 1));
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(count_files(), 2) << "the killed write leaves its temporary file";
  // An earlier release's leftover of a process that is gone.
  put_file(target + ".tmp" + std::to_string(killed), Bytes{9});
  EXPECT_EQ(replace_file(target, Bytes{4, 5, 6}), std::nullopt);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  ::kill(running, SIGKILL);
  ::waitpid(running, &status, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  EXPECT_EQ(file_bytes(target), (Bytes{4, 5, 6}));
  ASSERT_EQ(names.size(), 2u) << "the target and the running write's temporary file";
  const std::string other = names[0] == "Game.srm" ? names[1] : names[0];
  EXPECT_NE(other.find(std::to_string(running)), std::string::npos) << other;
  // Once that process is gone too, its file goes at the next write.
  EXPECT_EQ(replace_file(target, Bytes{7}), std::nullopt);
  EXPECT_TRUE(only_entry_is(dir, "Game.srm"));
}

TEST(StateFile, load_failures_give_their_messages_and_keep_the_game) {
  const std::string dir = fresh_dir("load");
  auto cpu = make_console(busy_image(0, 1));
  run_frames(*cpu, 1);
  const Bytes before = state_bytes(*cpu);
  put_file(dir + "/text.vrnst", {'h', 'e', 'l', 'l', 'o', '\n'});
  put_file(dir + "/empty.vrnst", {});
  put_file(dir + "/short.vrnst", Bytes(before.begin(), before.begin() + 500));
  const std::pair<std::string, std::string> cases[] = {
      {"absent.vrnst", "Couldn't load state: No such file or directory"},
      {"text.vrnst", "Couldn't deserialize emu: incompatible version"},
      {"empty.vrnst", "Couldn't deserialize emu: io error: failed to fill whole buffer"},
      {"short.vrnst", "Couldn't deserialize emu: io error: failed to fill whole buffer"},
  };
  for (const auto& [name, message] : cases) {
    EXPECT_EQ(load_state_file(*cpu, dir + "/" + name), message);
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

// Same board, same sizes, another program: only the ROM checksum tells the games apart, and
// adopting the state would later write that game's battery RAM over this game's file.
TEST(StateFile, a_state_of_another_game_with_the_same_board_and_sizes_is_refused) {
  const std::string dir = fresh_dir("other_rom");
  const std::string path = dir + "/Game.vrnst";
  std::vector<uint8_t> other_bank = busy_program_bank();
  other_bank[0x1000] = 0x42;  // a byte the program never runs
  auto saved = make_console(program_image(other_bank, 1, 4, 0x02));
  auto running = make_console(busy_image(1, 4, 0x02));
  ASSERT_TRUE(saved && running);
  run_frames(*saved, 3);
  run_frames(*running, 2);
  ASSERT_FALSE(save_state_file(*saved, path).has_value());
  const Bytes before = state_bytes(*running);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "Couldn't deserialize emu: the save state is of another game: its ROM checksum "
                "(CRC-32) is %08X, the running game's is %08X",
                *saved->bus.cart->rom_crc32, *running->bus.cart->rom_crc32);
  EXPECT_EQ(load_state_file(*running, path), std::string(expected));
  EXPECT_EQ(state_bytes(*running), before);
  // The game's own state still loads.
  ASSERT_FALSE(save_state_file(*running, path).has_value());
  run_frames(*running, 1);
  EXPECT_FALSE(load_state_file(*running, path).has_value());
  EXPECT_EQ(state_bytes(*running), before);
}

// A state written before states carried the checksum has no rom_crc32 entry. Renaming the entry
// in a new state's bytes makes one (an entry of an unknown name beside it is skipped, as every
// reader does); it loads, and the next save carries the running game's checksum.
TEST(StateFile, a_state_without_the_rom_checksum_still_loads) {
  const std::string dir = fresh_dir("earlier_state");
  const std::string path = dir + "/Game.vrnst";
  auto cpu = make_console(busy_image(4, 8));
  ASSERT_TRUE(cpu);
  run_frames(*cpu, 3);
  const std::optional<uint32_t> crc = cpu->bus.cart->rom_crc32;
  ASSERT_TRUE(crc.has_value());
  const Bytes with_sum = state_bytes(*cpu);
  Bytes earlier = with_sum;
  const std::string name = "rom_crc32";
  auto at = std::search(earlier.begin(), earlier.end(), name.begin(), name.end());
  ASSERT_NE(at, earlier.end());
  at[8] = 'x';  // "rom_crc3x"
  put_file(path, earlier);
  run_frames(*cpu, 2);
  ASSERT_EQ(load_state_file(*cpu, path), std::nullopt);
  EXPECT_EQ(cpu->bus.cart->rom_crc32, crc);
  EXPECT_EQ(state_bytes(*cpu), with_sum);
}

// Earlier releases gave an iNES image with byte 8 = 1 only 1 KB of PRG-RAM, repeated over
// $6000-$7FFF, and so saved 1 KB battery files. Such a file is repeated over the 8 KB now given,
// so data the game kept at a mirror ($7F00) is where it was. Any other length, or another header,
// keeps the plain rule: the file fills the start of the RAM.
TEST(BatteryFile, an_earlier_1_kb_file_is_repeated_when_header_byte_8_is_1) {
  Bytes old_file(1024);
  for (size_t i = 0; i < old_file.size(); ++i) old_file[i] = uint8_t(i * 7 + 1);
  const struct {
    const char* name;
    TestImage layout;
    size_t file_bytes;
    bool repeated;
  } cases[] = {
      {"ines byte 8 = 1, 1 KB file", {.flags6 = 0x02, .byte8 = 1}, 1024, true},
      {"ines byte 8 = 1, 1023 bytes", {.flags6 = 0x02, .byte8 = 1}, 1023, false},
      {"ines byte 8 = 1, 2 KB file", {.flags6 = 0x02, .byte8 = 1}, 2048, false},
      {"ines byte 8 = 0, 1 KB file", {.flags6 = 0x02, .byte8 = 0}, 1024, false},
      {"nes 2.0 8 KB nvram, 1 KB file",
       {.flags6 = 0x02, .nes2 = true, .byte10 = 0x70},
       1024,
       false},
  };
  const std::string dir = fresh_dir("battery_1k");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BatteryFile file(dir + "/Game.srm");
    Bytes bytes(c.file_bytes);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = old_file[i % old_file.size()];
    put_file(file.path(), bytes);
    auto cpu = make_console(make_image(c.layout));
    ASSERT_TRUE(cpu);
    auto read = file.read();
    ASSERT_TRUE(read.ok() && read.value().has_value());
    cpu->set_battery_ram(*read.value());
    for (uint16_t addr : {0x6000, 0x63FF, 0x6400, 0x7123, 0x7F00, 0x7FFF}) {
      const size_t offset = addr - 0x6000u;
      const uint8_t want = c.repeated              ? old_file[offset % 1024]
                           : offset < c.file_bytes ? bytes[offset]
                                                   : 0;
      EXPECT_EQ(cpu->bus.read(addr), want) << std::hex << addr;
    }
    EXPECT_EQ(cpu->battery_ram()->size(), 8192u);
  }
}

// Every board of the table: a state of it is refused by a game on the next board of the table
// (and that game's state by it), with nothing of the running game changed.
TEST(StateFile, states_of_every_board_are_refused_by_another_board_s_game) {
  std::vector<uint16_t> mappers;
  for_each_board_row(BoardTable{}, [&]<class Row>(Row) {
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
