/*
 * Turns the command line into an Options value, or into a text naming the first thing wrong with
 * it. One pass over the arguments matches each against the known options, and those that take a
 * value consume the argument after it. Small helpers turn text into numbers, addresses and Zapper
 * settings and answer with nothing on bad input, which the loop words as an error. Checks that
 * involve several options wait until the loop has ended, so the order of the arguments does not
 * affect them. Files are not opened here; only their names are stored.
 */
#include "options.h"

#include <charconv>
#include <string_view>

#include "bus/cheats.h"

// main prints this to standard output for --help and to standard error after a parse error. The
// defaults and ranges it quotes are set elsewhere, such as 60 frames in Options and 3000 in
// parse_options, so a change there needs one here too.
const char* const kUsage =
    "usage: varn-headless [options] IMAGE\n"
    "Runs a game image (iNES / NES 2.0 file, NSF music file, or a zip archive holding one)\n"
    "without a window.\n"
    "  --frames N          run N frames (default 60; 3000 with --test-result)\n"
    "  --screenshot FILE   write the last frame as a PNG\n"
    "  --frame-hash        print the 64-bit FNV-1a hash of the last frame's RGBA bytes as 16 hex\n"
    "                      digits, as the last line of standard output\n"
    "  --audio FILE        write every sample as a mono 32-bit float WAV at 44,100 Hz\n"
    "  --input FILE        button script: one line per change, \"FRAME BUTTONS\" with BUTTONS a\n"
    "                      string of A B s(elect) S(tart) U D L R, or \"-\" for none; the state\n"
    "                      holds from that frame (counted from 0) until the next line; a\n"
    "                      column more per further player: \"FRAME P1 [P2 [P3 [P4]]]\"\n"
    "  --test-result       run until a test ROM reports through $6000, answering $81 with a\n"
    "                      reset; print the result text; exit 0 for $00, 1 for a failure code or\n"
    "                      for no result within the --frames limit\n"
    "  --result-byte ADDR  for ROMs that leave their result in zero page: after --frames, print\n"
    "                      the byte; exit 0 for $01\n"
    "  --trace FILE        one line per instruction, before it runs:\n"
    "                      \"C000 A:00 X:00 Y:00 P:24 SP:FD CYC:7\"\n"
    "  --start-pc ADDR     set the program counter after power-up (hex, e.g. C000)\n"
    "  --track N           NSF music files: play song N (from 1) instead of the file's first\n"
    "  --bench             print \"frames=N seconds=S fps=F realtime=R\" (R = fps / the image's\n"
    "                      frame rate); times only the emulation loop\n"
    "  --accuracy A        spec (the default) or hardware: open bus, dummy reads, NMI and DMA\n"
    "                      timing as the console has them\n"
    "  --lock-step         run every component on every cycle, the PPU dot by dot: the\n"
    "                      reference the fast paths are held to (same picture, sound, state)\n"
    "  --save-state FILE   write the machine state once the frames have run\n"
    "  --load-state FILE   adopt a saved state right after the console is created\n"
    "  --palette FILE      draw with the colours of a palette file: 64 or 512 RGB triples\n"
    "                      (the 512 form with the 8 emphasis sets)\n"
    "  --cheat CODE        a Game Genie code (6 or 8 letters) or ADDR:VALUE[:COMPARE] in hex;\n"
    "                      may be given more than once\n"
    "  --region R          run as ntsc, pal or dendy whatever the header says (auto: the header)\n"
    "  --sprite-limit N    8 sprites per line as the hardware, or unlimited (the default)\n"
    "  --four-score        a Four Score on the ports: players 3 and 4 from --input\n"
    "  --famicom-four-players  the Famicom four-player adapter instead\n"
    "  --zapper X,Y[,fire] a Zapper on port 2 aimed at picture pixel X,Y, trigger held with fire\n"
    "  --run-ahead N       show each frame's picture and sound from N frames ahead (0-2); the\n"
    "                      game's own timeline, and what --save-state writes, stay the same\n"
    "  --help              this text\n"
    "exit status: 0 success, 1 test failure, 2 bad arguments or an image the console refuses,\n"
    "3 the CPU jammed\n";

namespace {

// Accepts the text only if all of it is one unsigned number: "60" passes, while "60x", "-1", an
// empty text and a value too large for 64 bits give nothing.
std::optional<uint64_t> parse_number(std::string_view text, int base) {
  // std::from_chars takes no prefix of its own, so it is cut off first: "0xC000", "$C000" and
  // "C000" all give 0xC000. Decimal text keeps its prefix and is refused.
  if (base == 16 && (text.starts_with("0x") || text.starts_with("0X"))) text.remove_prefix(2);
  if (base == 16 && text.starts_with("$")) text.remove_prefix(1);
  uint64_t value = 0;
  auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (err != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<uint16_t> parse_address(std::string_view text) {
  auto value = parse_number(text, 16);
  // Checked before narrowing, since 10000 hex would otherwise wrap to address 0.
  if (!value || *value > 0xFFFF) return std::nullopt;
  return uint16_t(*value);
}

// Reads "X,Y" or "X,Y,fire". For "120,80,fire" the first comma leaves rest as "80,fire"; the
// second one splits off "fire", sets the trigger and cuts rest to "80", giving x 120 and y 80.
std::optional<Options::Zapper> parse_zapper(std::string_view text) {
  Options::Zapper z;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(comma + 1);
  const size_t second = rest.find(',');
  if (second != std::string_view::npos) {
    // Whatever follows the second comma must be exactly "fire", so a further field or a trailing
    // comma is refused.
    if (rest.substr(second + 1) != "fire") return std::nullopt;
    z.trigger = true;
    rest = rest.substr(0, second);
  }
  auto x = parse_number(text.substr(0, comma), 10);
  auto y = parse_number(rest, 10);
  // The picture is 256 by 240 pixels, so 255,239 is the last one accepted. Both numbers are tested
  // for presence before they are read.
  if (!x || !y || *x > 255 || *y > 239) return std::nullopt;
  z.x = int(*x);
  z.y = int(*y);
  return z;
}

}  // namespace

// A repeated option overwrites its earlier value, except --cheat, which adds to a list. The first
// error returns at once and drops what was gathered so far.
Result<Options> parse_options(std::span<const char* const> args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // Takes the following argument as a value and moves i past it, so the loop does not see it as
    // an option. The value is not inspected: "--input --help" names a file called "--help". At the
    // end of the list it gives nothing and i stays put.
    auto next = [&](std::string_view name) -> std::optional<std::string_view> {
      if (i + 1 >= args.size()) return std::nullopt;
      (void)name;
      return std::string_view(args[++i]);
    };
    auto missing = [&](std::string_view name) {
      return Result<Options>::failure(std::string(name) + " needs a value");
    };
    if (arg == "--help" || arg == "-h") {
      // The loop goes on, so a bad argument after --help is still reported as an error.
      o.help = true;
    } else if (arg == "--frames") {
      auto v = next(arg);
      if (!v) return missing(arg);
      auto n = parse_number(*v, 10);
      if (!n)
        return Result<Options>::failure("--frames takes a whole number, not " + std::string(*v));
      o.frames = *n;
      // Records that the user chose the count, even when it equals the default 60, so that
      // --test-result leaves it alone.
      o.frames_given = true;
    } else if (arg == "--track") {
      auto v = next(arg);
      if (!v) return missing(arg);
      auto n = parse_number(*v, 10);
      if (!n || *n == 0)
        return Result<Options>::failure("--track takes a song number from 1, not " +
                                        std::string(*v));
      o.track = *n;
    } else if (arg == "--screenshot" || arg == "--audio" || arg == "--input" || arg == "--trace" ||
               arg == "--save-state" || arg == "--load-state" || arg == "--palette") {
      auto v = next(arg);
      if (!v) return missing(arg);
      // The last arm catches whatever is not named above it. An option added to the condition but
      // not to this chain would overwrite load_state.
      std::string& target = arg == "--screenshot"   ? o.screenshot
                            : arg == "--audio"      ? o.audio
                            : arg == "--input"      ? o.input
                            : arg == "--trace"      ? o.trace
                            : arg == "--save-state" ? o.save_state
                            : arg == "--palette"    ? o.palette
                                                    : o.load_state;
      target = std::string(*v);
    } else if (arg == "--run-ahead") {
      auto v = next(arg);
      if (!v) return missing(arg);
      auto n = parse_number(*v, 10);
      // The bound is tested on the 64-bit value, before the cast to unsigned could cut off high
      // bits.
      if (!n || *n > 2)
        return Result<Options>::failure("--run-ahead takes 0, 1 or 2, not " + std::string(*v));
      o.run_ahead = unsigned(*n);
    } else if (arg == "--frame-hash") {
      o.frame_hash = true;
    } else if (arg == "--test-result") {
      o.test_result = true;
    } else if (arg == "--bench") {
      o.bench = true;
    } else if (arg == "--lock-step") {
      o.lock_step = true;
    } else if (arg == "--accuracy") {
      auto v = next(arg);
      if (!v) return missing(arg);
      auto a = accuracy_from_name(*v);
      if (!a)
        return Result<Options>::failure("--accuracy takes spec or hardware, not " +
                                        std::string(*v));
      o.accuracy = *a;
    } else if (arg == "--result-byte" || arg == "--start-pc") {
      auto v = next(arg);
      if (!v) return missing(arg);
      // Both options read hex even without a prefix, so "10" means address 0x10.
      auto addr = parse_address(*v);
      if (!addr)
        return Result<Options>::failure(std::string(arg) + " takes a hex address, not " +
                                        std::string(*v));
      (arg == "--start-pc" ? o.start_pc : o.result_byte) = *addr;
    } else if (arg == "--cheat") {
      auto v = next(arg);
      if (!v) return missing(arg);
      std::string why;
      // Only the check matters here; the text itself is kept and parsed again when the ports are
      // set up. That later step dereferences the result without a test, so a code that fails to
      // parse must not get past this point.
      if (!parse_cheat_code(*v, &why))
        return Result<Options>::failure("--cheat " + std::string(*v) + ": " + why);
      o.cheats.emplace_back(*v);
    } else if (arg == "--region") {
      auto v = next(arg);
      if (!v) return missing(arg);
      if (*v == "ntsc") {
        o.region = CartTiming::NTSC;
      } else if (*v == "pal") {
        o.region = CartTiming::PAL;
      } else if (*v == "dendy") {
        o.region = CartTiming::Dendy;
      } else if (*v == "auto") {
        // Undoes an earlier --region, leaving the choice to the image.
        o.region.reset();
      } else {
        return Result<Options>::failure("--region takes auto, ntsc, pal or dendy, not " +
                                        std::string(*v));
      }
    } else if (arg == "--sprite-limit") {
      auto v = next(arg);
      if (!v) return missing(arg);
      if (*v != "8" && *v != "unlimited")
        return Result<Options>::failure("--sprite-limit takes 8 or unlimited, not " +
                                        std::string(*v));
      // 255 stands for unlimited. Without the option the field stays empty and the runner does not
      // touch the console's limit, which matters after a state has been loaded.
      o.sprite_limit = *v == "8" ? 8 : 255;
    } else if (arg == "--four-score") {
      // Both adapter options write this one field, so the last one given wins.
      o.adapter = Options::Adapter::FourScore;
    } else if (arg == "--famicom-four-players") {
      o.adapter = Options::Adapter::FamicomFourPlayers;
    } else if (arg == "--zapper") {
      auto v = next(arg);
      if (!v) return missing(arg);
      auto zapper = parse_zapper(*v);
      if (!zapper)
        return Result<Options>::failure("--zapper takes X,Y or X,Y,fire (X 0-255, Y 0-239), not " +
                                        std::string(*v));
      o.zapper = *zapper;
    } else if (arg.starts_with("-") && arg.size() > 1) {
      return Result<Options>::failure("unknown option " + std::string(arg));
    } else if (o.image.empty()) {
      // A lone "-" also arrives here, since the option test above wants more than one character.
      o.image = std::string(arg);
    } else {
      return Result<Options>::failure("only one image may be given");
    }
  }
  // Help needs no image, so it leaves before the checks below.
  if (o.help) return o;
  if (o.image.empty()) return Result<Options>::failure("no image given");
  // Done after the loop so that --frames counts wherever it stands relative to --test-result.
  if (o.test_result && !o.frames_given) o.frames = 3000;
  // The frame loop takes the run-ahead path before it looks at the trace file, so the two together
  // would leave the trace empty.
  if (o.run_ahead != 0 && !o.trace.empty()) {
    return Result<Options>::failure(
        "--trace logs the game's own frames: it cannot be combined "
        "with --run-ahead");
  }
  return o;
}
