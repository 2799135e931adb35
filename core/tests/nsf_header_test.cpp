// The NSF header: what a good header decodes to, and the reason a bad one is refused.
#include "nsf/nsf_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bus/console.h"
#include "test_nsf.h"

namespace {

// Builds small NSF files in memory, parses them and compares the decoded fields or the error text.
// The first test sets most fields by hand; the other two run tables of cases, each starting from
// the file made here, so that a case names only what it changes. The change runs after the
// 0x100-byte program is filled in, which lets a case replace or empty that program. Refused files
// also go to Cpu::create, tying the parser's error to the one the console reports.
std::vector<uint8_t> nsf_with(const std::function<void(TestNsf&)>& change) {
  TestNsf t;
  t.program.assign(0x100, 0x60);
  change(t);
  return make_nsf(t);
}

TEST(NsfHeader, a_plain_header_decodes_field_by_field) {
  TestNsf t;
  t.songs = 12;
  t.first_song = 3;
  t.load = 0x8123;
  t.init = 0x8456;
  t.play = 0x8789;
  t.ntsc_period_us = 4000;
  t.pal_period_us = 5000;
  t.title = std::string(32, 'T');  // no terminating zero: all 32 bytes
  // The escape ends after 01 because r is not a hex digit. That one control byte should decode as
  // a question mark, with the letters around it kept.
  t.artist = "A\x01rtist";
  t.program.assign(0x300, 0xEA);
  const auto parsed = parse_nsf_header(make_nsf(t));
  ASSERT_TRUE(parsed) << parsed.error();
  const NsfHeader& h = parsed.value();
  EXPECT_EQ(h.songs, 12);
  EXPECT_EQ(h.first_song, 3);
  EXPECT_EQ(h.load, 0x8123);
  EXPECT_EQ(h.init, 0x8456);
  EXPECT_EQ(h.play, 0x8789);
  EXPECT_EQ(h.title, std::string(32, 'T'));
  EXPECT_EQ(h.artist, "A?rtist");
  EXPECT_EQ(h.copyright, "2027");
  EXPECT_EQ(h.ntsc_period_us, 4000);
  EXPECT_EQ(h.pal_period_us, 5000);
  EXPECT_FALSE(h.bankswitched);
  EXPECT_EQ(h.region, NsfRegion::Ntsc);
  EXPECT_EQ(h.chips, NsfChips{});
  EXPECT_EQ(h.data_offset, 0x80u);
  EXPECT_EQ(h.data_size, 0x300u);
}

TEST(NsfHeader, good_headers_decode_their_rules) {
  struct Case {
    const char* what;
    std::function<void(TestNsf&)> change;
    std::function<void(const NsfHeader&)> check;
  };
  const std::vector<Case> cases = {
      {"first song 0 starts at 1", [](TestNsf& t) { t.songs = 3, t.first_song = 0; },
       [](const NsfHeader& h) { EXPECT_EQ(h.first_song, 1); }},
      {"first song past the end starts at 1", [](TestNsf& t) { t.songs = 3, t.first_song = 4; },
       [](const NsfHeader& h) { EXPECT_EQ(h.first_song, 1); }},
      {"any bank byte makes it bank-switched", [](TestNsf& t) { t.banks[5] = 1; },
       [](const NsfHeader& h) { EXPECT_TRUE(h.bankswitched); }},
      {"play periods of 0 are the console's rates",
       [](TestNsf& t) { t.ntsc_period_us = 0, t.pal_period_us = 0; },
       [](const NsfHeader& h) {
         // One frame in microseconds, fraction dropped: 29,780.5 CPU cycles at 1,789,772.7 Hz last
         // 16,639.3. For PAL, 33,247.5 cycles at 1,662,607 Hz last 19,997.2.
         EXPECT_EQ(h.ntsc_period_us, 16639);
         EXPECT_EQ(h.pal_period_us, 19997);
       }},
      {"region bit 0 is PAL", [](TestNsf& t) { t.region = 1; },
       [](const NsfHeader& h) { EXPECT_EQ(h.region, NsfRegion::Pal); }},
      {"region bit 1 is both, played as NTSC", [](TestNsf& t) { t.region = 3; },
       [](const NsfHeader& h) { EXPECT_EQ(h.region, NsfRegion::Dual); }},
      {"expansion bits", [](TestNsf& t) { t.chips = 0x3B; },
       [](const NsfHeader& h) {
         // $3B sets bits 0, 1, 3, 4 and 5. Bit 2 stays clear because it gets a file refused, as
         // the $05 case below shows. The extra parentheses keep the commas in the braces from
         // splitting the macro's arguments.
         EXPECT_EQ(
             h.chips,
             (NsfChips{.vrc6 = true, .vrc7 = true, .mmc5 = true, .n163 = true, .sunsoft5b = true}));
       }},
      {"NSF2 flags and program length",
       [](TestNsf& t) { t.version = 2, t.nsf2_flags = 0x70, t.nsf2_length = 0x80, t.play = 0; },
       [](const NsfHeader& h) {
         // $70 sets bits 4, 5 and 6, one for each of these flags. Bit 7 is left out since a
         // version 2 file with it is refused.
         EXPECT_TRUE(h.irq_timer);
         EXPECT_TRUE(h.non_returning_init);
         EXPECT_TRUE(h.no_play);         // so its play address is not checked
         EXPECT_EQ(h.data_size, 0x80u);  // the rest is metadata
       }},
      {"a version 1 file's bytes $7C-$7F are not NSF2 fields",
       [](TestNsf& t) { t.nsf2_flags = 0xF0, t.nsf2_length = 0xFFFFFF; },
       [](const NsfHeader& h) {
         // In a version 2 file these same bytes would be refused, for bit 7 and for a length past
         // the end, so parsing at all already shows they were ignored.
         EXPECT_FALSE(h.irq_timer || h.non_returning_init || h.no_play);
         EXPECT_EQ(h.data_size, 0x100u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = parse_nsf_header(nsf_with(c.change));
    // A failure here ends the whole test, not just this case, and keeps value() from being called
    // on an error.
    ASSERT_TRUE(parsed) << parsed.error();
    c.check(parsed.value());
  }
}

TEST(NsfHeader, bad_headers_are_refused_with_their_reason) {
  struct Case {
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* reason;
  };
  // Wraps a change to the description as damage that replaces the whole file. The change is
  // captured by copy because the returned lambda outlives this call.
  auto set = [](std::function<void(TestNsf&)> change) {
    return [change](std::vector<uint8_t>& f) { f = nsf_with(change); };
  };
  // Several cases sit just past a limit: $7F bytes is one short of the header, and a length of
  // $101 is one more than the program's $100 bytes.
  const std::vector<Case> cases = {
      {[](std::vector<uint8_t>& f) { f.resize(0x7F); }, "shorter than its 128-byte header"},
      {[](std::vector<uint8_t>& f) { f[3] = 'N'; }, "no \"NESM\" mark"},
      {set([](TestNsf& t) { t.version = 0; }), "version 0 is not known"},
      {set([](TestNsf& t) { t.version = 3; }), "version 3 is not known"},
      {set([](TestNsf& t) { t.songs = 0; }), "declares no songs"},
      {set([](TestNsf& t) { t.chips = 0x05; }), "Famicom Disk System"},
      {set([](TestNsf& t) { t.chips = 0x40; }), "does not know (byte $7B = $40)"},
      {set([](TestNsf& t) { t.version = 2, t.nsf2_flags = 0x80; }), "metadata chunks"},
      {set([](TestNsf& t) { t.version = 2, t.nsf2_length = 0x101; }), "past the end of the file"},
      {set([](TestNsf& t) { t.program.clear(); }), "holds no program data"},
      {set([](TestNsf& t) { t.load = 0x6000; }), "load address $6000 lies below $8000"},
      {set([](TestNsf& t) { t.init = 0x5FFF; }), "init address $5FFF"},
      {set([](TestNsf& t) { t.play = 0x0100; }), "play address $0100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // A good file to begin with, so the damage is the only cause for refusal.
    std::vector<uint8_t> file = nsf_with([](TestNsf&) {});
    c.damage(file);
    const auto parsed = parse_nsf_header(file);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(parsed.error().rfind("Not a playable NSF file: ", 0), 0u) << parsed.error();
    // The console refuses it with the same text; a file without the mark is judged as a game
    // image instead.
    const auto console = Cpu::create(file);
    ASSERT_FALSE(console);
    if (is_nsf(file)) {
      EXPECT_EQ(console.error(), parsed.error());
    }
  }
}

}  // namespace
