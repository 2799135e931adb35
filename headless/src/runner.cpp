#include "runner.h"

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bus/console.h"
#include "image/open_console.h"
#include "image/palette_file.h"
#include "image_files.h"
#include "input_script.h"
#include "persist/png_file.h"
#include "persist/run_ahead.h"
#include "persist/state_file.h"
#include "state/byte_io.h"
#include "trace.h"

namespace {

constexpr uint32_t kSampleRate = 44100;
// A test ROM asks for a reset with $81 and expects the button after at least 100 ms.
constexpr uint64_t kResetWaitFrames = 6;

// Reads the test-ROM status protocol at $6000: signature DE B0 61 at $6001-$6003, then the
// status byte ($80 running, $81 reset wanted, below $80 the result) and a text at $6004.
struct StatusReader {
  static bool has_signature(Cpu& cpu) {
    return cpu.peek(0x6001) == 0xDE && cpu.peek(0x6002) == 0xB0 && cpu.peek(0x6003) == 0x61;
  }
  static std::string text(Cpu& cpu) {
    std::string s;
    for (uint16_t a = 0x6004; a < 0x7FFF && s.size() < 4096; ++a) {
      uint8_t c = cpu.peek(a);
      if (c == 0) break;
      s.push_back(char(c));
    }
    return s;
  }
};

class TestResultWatch {
 public:
  // Called after every frame; returns the exit status once the ROM has reported.
  std::optional<int> after_frame(Cpu& cpu, uint64_t frame) {
    if (!StatusReader::has_signature(cpu)) return std::nullopt;
    uint8_t status = cpu.peek(0x6000);
    if (status == 0x81) {
      if (!reset_seen_at_) reset_seen_at_ = frame;
      if (frame - *reset_seen_at_ >= kResetWaitFrames) {
        cpu.reset();
        reset_seen_at_.reset();
      }
      return std::nullopt;
    }
    reset_seen_at_.reset();
    if (status >= 0x80) return std::nullopt;
    std::cout << StatusReader::text(cpu);
    if (status != 0) std::cout << "\nfailed with code " << int(status);
    std::cout << "\n";
    return status == 0 ? kExitOk : kExitTestFailed;
  }

 private:
  std::optional<uint64_t> reset_seen_at_;
};

// One frame, logging every instruction before it runs.
std::optional<std::string> run_frame_traced(Cpu& cpu, std::FILE* trace) {
  return cpu.run_until_frame_observed([trace](const Cpu& c) {
    if (!c.dma_pending()) std::fprintf(trace, "%s\n", format_trace_line(c).c_str());
  });
}

// The adapter or Zapper on the ports, and the cheats.
void set_up_ports(const Options& options, Cpu& cpu) {
  PortDevices& d = cpu.port_devices();
  d.adapter = options.adapter == Options::Adapter::FourScore ? PortDevices::Adapter::FourScore
              : options.adapter == Options::Adapter::FamicomFourPlayers
                  ? PortDevices::Adapter::FamicomFourPlayers
                  : PortDevices::Adapter::None;
  if (options.zapper) {
    d.zapper = true;
    d.zapper_x = int16_t(options.zapper->x);
    d.zapper_y = int16_t(options.zapper->y);
    d.zapper_trigger = options.zapper->trigger;
  }
  std::vector<Cheat> cheats;
  for (const std::string& code : options.cheats) cheats.push_back(*parse_cheat_code(code));
  cpu.set_cheats(std::move(cheats));
}

void set_player_buttons(Cpu& cpu, const InputChange& input) {
  cpu.set_buttons(ControllerPort::One, input.buttons);
  cpu.set_buttons(ControllerPort::Two, input.others[0]);
  cpu.port_devices().buttons3 = input.others[1];
  cpu.port_devices().buttons4 = input.others[2];
}

// What a run works with once its files are open.
struct HeadlessRun {
  std::unique_ptr<Cpu> cpu;
  std::optional<InputPlayer> input;
  FileHandle trace;
};

// Opens the image, adopts the state to load, reads the input script and opens the trace file;
// the text of the first failure.
Result<HeadlessRun> set_up(const Options& options) {
  using Setup = Result<HeadlessRun>;
  HeadlessRun run;
  // Auto (no region given) lets an old iNES image's file name choose PAL. The image may be a
  // pipe the user named on the command line.
  auto cpu = open_console(options.image, {options.region, options.accuracy}, Pipes::Accept);
  if (!cpu) return Setup::failure(cpu.error());
  run.cpu = std::move(cpu).value();
  set_up_ports(options, *run.cpu);
  if (!options.palette.empty()) {
    auto colors = load_palette_file(options.palette);
    if (!colors) return Setup::failure(colors.error());
    run.cpu->set_colors(colors.value());
  }
  if (!options.load_state.empty()) {
    if (auto failure = load_state_file(*run.cpu, options.load_state, Pipes::Accept)) {
      return Setup::failure(*failure);
    }
  }
  if (options.track) {
    const auto info = run.cpu->nsf_info();
    if (!info)
      return Setup::failure("--track is for NSF music files, and " + options.image + " is a game");
    if (*options.track > uint64_t(info->songs) || !run.cpu->select_track(int(*options.track))) {
      return Setup::failure("--track " + std::to_string(*options.track) + ": the file has " +
                            std::to_string(info->songs) + " songs");
    }
  }
  // After the load: a loaded state brings its own sprite limit.
  if (options.sprite_limit) run.cpu->set_sprite_limit(*options.sprite_limit);
  // After a load: the loaded machine keeps the forced lock step.
  if (options.lock_step) run.cpu->bus.set_lock_step(true);
  if (options.start_pc) run.cpu->pc = *options.start_pc;
  if (!options.input.empty()) {
    auto text = read_text_file(options.input, kMaxInputScriptBytes);
    if (!text) return Setup::failure(text.error());
    auto script = parse_input_script(text.value());
    if (!script) return Setup::failure(script.error());
    run.input.emplace(std::move(script).value());
  }
  if (!options.trace.empty()) {
    run.trace.reset(std::fopen(options.trace.c_str(), "w"));
    if (!run.trace) return Setup::failure(options.trace + ": " + std::strerror(errno));
  }
  return run;
}

// What the frame loop leaves for the outputs.
struct LoopOutcome {
  uint64_t frames = 0;  // frames run
  double seconds = 0.0;
  std::vector<float> audio;
  std::optional<int> test_exit;        // once the ROM has reported
  std::vector<uint8_t> ahead_picture;  // with run-ahead: the picture shown for the last frame
  std::string trace_error;             // the trace file could not be written
};

// One frame of the game: traced, run ahead, or plain. The samples the player hears.
Result<std::vector<float>> play_frame(Cpu& cpu, HeadlessRun& run, std::optional<RunAhead>& ahead) {
  using Played = Result<std::vector<float>>;
  if (ahead) {
    if (auto jam = ahead->run_frame(cpu)) return Played::failure(*jam);
    return ahead->samples();
  }
  auto jam = run.trace ? run_frame_traced(cpu, run.trace.get()) : cpu.run_until_frame();
  if (jam) return Played::failure(*jam);
  return cpu.take_samples();
}

// Runs up to options.frames frames, or until a test ROM reports; the jam text if the CPU jams.
Result<LoopOutcome> run_frames(const Options& options, HeadlessRun& run) {
  Cpu& cpu = *run.cpu;
  LoopOutcome outcome;
  TestResultWatch watch;
  auto start = std::chrono::steady_clock::now();
  std::optional<RunAhead> ahead;
  if (options.run_ahead != 0) ahead.emplace(options.run_ahead);
  uint64_t frame = 0;
  for (; frame < options.frames; ++frame) {
    if (run.input) set_player_buttons(cpu, run.input->state_for(frame));
    auto played = play_frame(cpu, run, ahead);
    // A trace that cannot be written (a full disk) ends the run at once.
    if (run.trace && std::fflush(run.trace.get()) != 0) {
      outcome.trace_error = options.trace + ": " + std::strerror(errno);
      break;
    }
    if (!played) return Result<LoopOutcome>::failure(played.error());
    const std::vector<float>& samples = played.value();
    if (!options.audio.empty()) {
      outcome.audio.insert(outcome.audio.end(), samples.begin(), samples.end());
    }
    if (options.test_result) {
      outcome.test_exit = watch.after_frame(cpu, frame);
      if (outcome.test_exit) {
        ++frame;
        break;
      }
    }
  }
  if (ahead && frame != 0)
    outcome.ahead_picture.assign(ahead->picture().begin(), ahead->picture().end());
  outcome.frames = frame;
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return outcome;
}

// The results the options ask for, in a fixed order; the exit status.
int report(const Options& options, Cpu& cpu, const LoopOutcome& outcome) {
  int status = kExitOk;
  if (options.test_result) {
    if (!outcome.test_exit) std::cout << "no test result within " << options.frames << " frames\n";
    status = outcome.test_exit.value_or(kExitTestFailed);
  }
  if (options.result_byte) {
    uint8_t value = cpu.peek(*options.result_byte);
    std::printf("%02X\n", value);
    if (status == kExitOk && value != 0x01) status = kExitTestFailed;
  }
  if (!options.save_state.empty()) {
    if (auto failure = save_state_file(cpu, options.save_state)) {
      std::cerr << *failure << "\n";
      return kExitUsage;
    }
  }
  // With run-ahead the player sees the picture from ahead; the console holds its own frame.
  const std::span<const uint8_t> picture = outcome.ahead_picture.empty()
                                               ? cpu.frame_bytes()
                                               : std::span<const uint8_t>(outcome.ahead_picture);
  if (!options.screenshot.empty()) {
    auto err = write_png_rgba(options.screenshot, picture, 256, 240);
    if (!err.empty()) {
      std::cerr << err << "\n";
      return kExitUsage;
    }
  }
  if (!options.audio.empty()) {
    auto err = write_wav_mono_f32(options.audio, outcome.audio, kSampleRate);
    if (!err.empty()) {
      std::cerr << err << "\n";
      return kExitUsage;
    }
  }
  if (options.bench) {
    double fps = outcome.seconds > 0 ? double(outcome.frames) / outcome.seconds : 0.0;
    std::printf("frames=%" PRIu64 " seconds=%.3f fps=%.1f realtime=%.2f\n", outcome.frames,
                outcome.seconds, fps, fps / double(cpu.frames_per_second()));
  }
  if (options.frame_hash) {
    std::printf("%016" PRIx64 "\n", fnv1a64(picture));
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

int run_headless(const Options& options) {
  auto run = set_up(options);
  if (!run) {
    std::cerr << run.error() << "\n";
    return kExitUsage;
  }
  auto outcome = run_frames(options, run.value());
  if (!outcome) {
    std::cerr << outcome.error() << "\n";
    return kExitJammed;
  }
  // The trace's last bytes are written when it is closed; a failure there counts as well.
  if (FileHandle& trace = run.value().trace; trace && outcome.value().trace_error.empty()) {
    if (std::fclose(trace.release()) != 0) {
      outcome.value().trace_error = options.trace + ": " + std::strerror(errno);
    }
  }
  if (!outcome.value().trace_error.empty()) {
    std::cerr << outcome.value().trace_error << "\n";
    return kExitUsage;
  }
  return report(options, *run.value().cpu, outcome.value());
}
