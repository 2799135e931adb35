/*
 * Checks the two text parsers of the headless runner: the command line, turned into an Options
 * value, and the input script, turned into button states by frame. Both return a Result, so the
 * tests confirm success before they use a parsed value at length, and compare error texts word for
 * word. Parsed scripts are moved into an InputPlayer, which is then asked for the buttons at
 * chosen frames.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_script.h"

namespace {

// Arguments start at the first option, without a program name, so an empty list stands for a
// command line with nothing on it.
Result<Options> parse(std::vector<const char*> args) {
  return parse_options(args);
}

TEST(HeadlessOptions, parses_every_option) {
  auto o = parse({"--frames",    "120",          "--screenshot", "a.png",        "--frame-hash",
                  "--audio",     "a.wav",        "--input",      "in.txt",       "--result-byte",
                  "F8",          "--trace",      "t.log",        "--start-pc",   "C000",
                  "--bench",     "--save-state", "s.vrnst",      "--load-state", "l.vrnst",
                  "--lock-step", "game.nes"});
  ASSERT_TRUE(o.ok()) << o.error();
  const Options& v = o.value();
  EXPECT_EQ(v.image, "game.nes");
  EXPECT_EQ(v.frames, 120u);
  EXPECT_EQ(v.screenshot, "a.png");
  EXPECT_TRUE(v.frame_hash);
  EXPECT_EQ(v.audio, "a.wav");
  EXPECT_EQ(v.input, "in.txt");
  // Hex without a prefix: F8 is read as 0xF8, and C000 below as 0xC000.
  EXPECT_EQ(v.result_byte, 0xF8);
  EXPECT_EQ(v.trace, "t.log");
  EXPECT_EQ(v.start_pc, 0xC000);
  EXPECT_TRUE(v.bench);
  EXPECT_TRUE(v.lock_step);
  EXPECT_EQ(v.save_state, "s.vrnst");
  EXPECT_EQ(v.load_state, "l.vrnst");
}

TEST(HeadlessOptions, lock_step_is_off_unless_asked_for) {
  EXPECT_FALSE(parse({"rom.nes"}).value().lock_step);
}

// Without the option the track stays unset, which differs from any song number since those begin
// at 1.
TEST(HeadlessOptions, track_names_a_song_from_1) {
  EXPECT_FALSE(parse({"tune.nsf"}).value().track);
  EXPECT_EQ(parse({"--track", "12", "tune.nsf"}).value().track, 12u);
}

TEST(HeadlessOptions, parses_the_settings_that_make_sense_without_a_window) {
  auto o = parse({"--cheat", "SXIOPO", "--cheat", "075A:09", "--region", "dendy", "--sprite-limit",
                  "8", "--four-score", "--zapper", "12,200,fire", "game.nes"});
  ASSERT_TRUE(o.ok()) << o.error();
  const Options& v = o.value();
  // A repeated --cheat adds to the list in the order given instead of replacing the earlier code.
  EXPECT_EQ(v.cheats, (std::vector<std::string>{"SXIOPO", "075A:09"}));
  EXPECT_EQ(v.region, CartTiming::Dendy);
  EXPECT_EQ(v.sprite_limit, 8);
  EXPECT_EQ(v.adapter, Options::Adapter::FourScore);
  // Must stop the test here, because the lines below dereference the optional.
  ASSERT_TRUE(v.zapper.has_value());
  EXPECT_EQ(v.zapper->x, 12);
  EXPECT_EQ(v.zapper->y, 200);
  EXPECT_TRUE(v.zapper->trigger);
  // The trigger is released when the third field is left out, and "auto" gives the same unset
  // region as no --region at all.
  auto plain = parse({"--zapper", "0,0", "--region", "auto", "--famicom-four-players", "g.nes"});
  ASSERT_TRUE(plain.ok()) << plain.error();
  EXPECT_FALSE(plain.value().zapper->trigger);
  EXPECT_EQ(plain.value().region, std::nullopt);
  EXPECT_EQ(plain.value().adapter, Options::Adapter::FamicomFourPlayers);
  EXPECT_EQ(parse({"g.nes"}).value().sprite_limit, std::nullopt) << "the game's own";
}

// The default goes from 60 to 3000 frames with --test-result, but an explicit --frames wins, even
// when it is as low as 10.
TEST(HeadlessOptions, test_result_raises_the_default_frame_limit) {
  EXPECT_EQ(parse({"rom.nes"}).value().frames, 60u);
  EXPECT_EQ(parse({"--test-result", "rom.nes"}).value().frames, 3000u);
  EXPECT_EQ(parse({"--test-result", "--frames", "10", "rom.nes"}).value().frames, 10u);
}

// Each row breaks one rule. The numeric ones sit just past a limit: X 256 after 255, Y 240 after
// 239, and 12345 has one hex digit more than a 16-bit address.
TEST(HeadlessOptions, refuses_bad_arguments_with_a_reason) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "no image given"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten", "x.nes"}, "--frames takes a whole number, not ten"},
      {{"--start-pc", "12345", "x.nes"}, "--start-pc takes a hex address, not 12345"},
      {{"--track", "0", "x.nsf"}, "--track takes a song number from 1, not 0"},
      {{"--track", "two", "x.nsf"}, "--track takes a song number from 1, not two"},
      {{"--colour", "x.nes"}, "unknown option --colour"},
      {{"a.nes", "b.nes"}, "only one image may be given"},
      {{"--cheat", "SXIOP", "x.nes"}, "--cheat SXIOP: a Game Genie code has 6 or 8 letters"},
      {{"--region", "secam", "x.nes"}, "--region takes auto, ntsc, pal or dendy, not secam"},
      {{"--sprite-limit", "16", "x.nes"}, "--sprite-limit takes 8 or unlimited, not 16"},
      {{"--zapper", "256,10", "x.nes"},
       "--zapper takes X,Y or X,Y,fire (X 0-255, Y 0-239), not 256,10"},
      {{"--zapper", "10,240", "x.nes"},
       "--zapper takes X,Y or X,Y,fire (X 0-255, Y 0-239), not 10,240"},
      {{"--zapper", "10,20,shoot", "x.nes"},
       "--zapper takes X,Y or X,Y,fire (X 0-255, Y 0-239), not 10,20,shoot"},
      {{"--zapper", "10", "x.nes"}, "--zapper takes X,Y or X,Y,fire (X 0-255, Y 0-239), not 10"},
  };
  for (const Case& c : cases) {
    auto o = parse(c.args);
    // The expected message names the row that was wrongly accepted, and stopping here keeps
    // error() from being read on a success.
    ASSERT_FALSE(o.ok()) << c.error;
    EXPECT_EQ(o.error(), c.error);
  }
}

// Letter case matters: S is 0x08 while s is 0x04. Comments and blank lines are skipped, and "-"
// releases everything.
TEST(InputScript, buttons_hold_from_their_frame_until_the_next_line) {
  auto script = parse_input_script("# title screen\n0 -\n30 S\n32 -\n100 ABRU\n\n200 sLD\n");
  ASSERT_TRUE(script.ok()) << script.error();
  InputPlayer player(std::move(script).value());
  EXPECT_EQ(player.buttons_for(0), 0x00);
  EXPECT_EQ(player.buttons_for(29), 0x00);
  EXPECT_EQ(player.buttons_for(30), 0x08);
  EXPECT_EQ(player.buttons_for(31), 0x08);
  EXPECT_EQ(player.buttons_for(32), 0x00);
  // Frame 150 lies between the lines for 100 and 200, so A, B, R and U from frame 100 are still
  // held: 0x93.
  EXPECT_EQ(player.buttons_for(150), 0x01 | 0x02 | 0x80 | 0x10);
  // The last line holds with no end: s, L and D give 0x64 long after frame 200.
  EXPECT_EQ(player.buttons_for(5000), 0x04 | 0x40 | 0x20);
}

// A line replaces the state of all four players, so a column left out means no buttons. At frame
// 30 the fourth player's R from frame 20 is gone, though the line has only three columns. Tabs and
// repeated spaces separate columns as one space does.
TEST(InputScript, a_column_per_player_and_one_column_lines_still_hold_for_player_1) {
  auto script = parse_input_script("0 A\n10 - B\n20 S - s R\n30 A\t-  U\n");
  ASSERT_TRUE(script.ok()) << script.error();
  InputPlayer player(std::move(script).value());
  struct Case {
    uint64_t frame;
    uint8_t p1;
    std::array<uint8_t, 3> others;
  };
  const Case cases[] = {
      {0, 0x01, {0, 0, 0}},
      {10, 0x00, {0x02, 0, 0}},
      {20, 0x08, {0, 0x04, 0x80}},
      {30, 0x01, {0, 0x10, 0}},
  };
  for (const Case& c : cases) {
    const InputChange& got = player.state_for(c.frame);
    EXPECT_EQ(got.buttons, c.p1) << c.frame;
    EXPECT_EQ(got.others, c.others) << c.frame;
  }
}

// Line numbers in the messages count from 1, and letters are checked in every column, not just the
// first: the lowercase x in "Bx" is refused in the second.
TEST(InputScript, refuses_malformed_lines) {
  EXPECT_EQ(parse_input_script("10 X\n").error(), "input script line 1: unknown button 'X'");
  EXPECT_EQ(parse_input_script("5 A\n2 B\n").error(),
            "input script line 2: frames must not go backwards");
  EXPECT_EQ(parse_input_script("A\n").error(), "input script line 1: expected \"FRAME BUTTONS\"");
  EXPECT_EQ(parse_input_script("1 A B s S U\n").error(),
            "input script line 1: at most four players' columns");
  EXPECT_EQ(parse_input_script("1 A Bx\n").error(), "input script line 1: unknown button 'x'");
}

}  // namespace
