#include "options.h"

#include <gtest/gtest.h>

#include <vector>

#include "input_script.h"

namespace {

Result<Options> parse(std::vector<const char*> args) {
  return parse_options(args);
}

TEST(HeadlessOptions, parses_every_option) {
  auto o = parse({"--frames", "120",          "--screenshot", "a.png",        "--frame-hash",
                  "--audio",  "a.wav",        "--input",      "in.txt",       "--result-byte",
                  "F8",       "--trace",      "t.log",        "--start-pc",   "C000",
                  "--bench",  "--save-state", "s.vrnst",      "--load-state", "l.vrnst",
                  "--region", "dendy",        "game.nes"});
  ASSERT_TRUE(o.ok()) << o.error();
  const Options& v = o.value();
  EXPECT_EQ(v.image, "game.nes");
  EXPECT_EQ(v.frames, 120u);
  EXPECT_EQ(v.screenshot, "a.png");
  EXPECT_TRUE(v.frame_hash);
  EXPECT_EQ(v.audio, "a.wav");
  EXPECT_EQ(v.input, "in.txt");
  EXPECT_EQ(v.result_byte, 0xF8);
  EXPECT_EQ(v.trace, "t.log");
  EXPECT_EQ(v.start_pc, 0xC000);
  EXPECT_TRUE(v.bench);
  EXPECT_EQ(v.save_state, "s.vrnst");
  EXPECT_EQ(v.load_state, "l.vrnst");
  EXPECT_EQ(v.region, Region::Dendy);
  EXPECT_EQ(parse({"game.nes"}).value().region, Region::Auto);
}

TEST(HeadlessOptions, test_result_raises_the_default_frame_limit) {
  EXPECT_EQ(parse({"rom.nes"}).value().frames, 60u);
  EXPECT_EQ(parse({"--test-result", "rom.nes"}).value().frames, 3000u);
  EXPECT_EQ(parse({"--test-result", "--frames", "10", "rom.nes"}).value().frames, 10u);
}

TEST(HeadlessOptions, refuses_bad_arguments_with_a_reason) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{}, "no image given"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten", "x.nes"}, "--frames takes a whole number, not ten"},
      {{"--start-pc", "12345", "x.nes"}, "--start-pc takes a hex address, not 12345"},
      {{"--colour", "x.nes"}, "unknown option --colour"},
      {{"--region", "secam", "x.nes"}, "--region takes auto, ntsc, pal or dendy, not secam"},
      {{"a.nes", "b.nes"}, "only one image may be given"},
  };
  for (const Case& c : cases) {
    auto o = parse(c.args);
    ASSERT_FALSE(o.ok()) << c.error;
    EXPECT_EQ(o.error(), c.error);
  }
}

TEST(InputScript, buttons_hold_from_their_frame_until_the_next_line) {
  auto script = parse_input_script("# title screen\n0 -\n30 S\n32 -\n100 ABRU\n\n200 sLD\n");
  ASSERT_TRUE(script.ok()) << script.error();
  InputPlayer player(std::move(script).value());
  EXPECT_EQ(player.buttons_for(0), 0x00);
  EXPECT_EQ(player.buttons_for(29), 0x00);
  EXPECT_EQ(player.buttons_for(30), 0x08);
  EXPECT_EQ(player.buttons_for(31), 0x08);
  EXPECT_EQ(player.buttons_for(32), 0x00);
  EXPECT_EQ(player.buttons_for(150), 0x01 | 0x02 | 0x80 | 0x10);
  EXPECT_EQ(player.buttons_for(5000), 0x04 | 0x40 | 0x20);
}

TEST(InputScript, refuses_malformed_lines) {
  EXPECT_EQ(parse_input_script("10 X\n").error(), "input script line 1: unknown button 'X'");
  EXPECT_EQ(parse_input_script("5 A\n2 B\n").error(),
            "input script line 2: frames must not go backwards");
  EXPECT_EQ(parse_input_script("A\n").error(), "input script line 1: expected \"FRAME BUTTONS\"");
}

}  // namespace
