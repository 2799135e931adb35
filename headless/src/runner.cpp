#include "runner.h"

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bus/console.h"
#include "image/game_image.h"
#include "image_files.h"
#include "input_script.h"
#include "persist/state_file.h"
#include "trace.h"

namespace {

constexpr uint32_t kSampleRate = 44100;
// A test ROM asks for a reset with $81 and expects the button after at least 100 ms.
constexpr uint64_t kResetWaitFrames = 6;

// Reads the test-ROM status protocol at $6000: signature DE B0 61 at $6001-$6003, then the
// status byte ($80 running, $81 reset wanted, below $80 the result) and a text at $6004.
struct StatusReader {
  static bool has_signature(Cpu& cpu) {
    return cpu.bus.read(0x6001) == 0xDE && cpu.bus.read(0x6002) == 0xB0 &&
           cpu.bus.read(0x6003) == 0x61;
  }
  static std::string text(Cpu& cpu) {
    std::string s;
    for (uint16_t a = 0x6004; a < 0x7FFF && s.size() < 4096; ++a) {
      uint8_t c = cpu.bus.read(a);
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
    uint8_t status = cpu.bus.read(0x6000);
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

// One frame, stepping by hand so that every instruction can be logged before it runs.
std::optional<std::string> run_frame_traced(Cpu& cpu, std::FILE* trace) {
  while (!cpu.bus.ppu.frame_ready.take()) {
    if (!dma_pending(cpu)) {
      std::fprintf(trace, "%s\n", format_trace_line(cpu).c_str());
    }
    if (auto jam = cpu.step_checked()) return jam;
  }
  return std::nullopt;
}

struct TraceFile {
  std::FILE* f = nullptr;
  ~TraceFile() {
    if (f) std::fclose(f);
  }
};

}  // namespace

int run_headless(const Options& options) {
  auto bytes = open_game_image(options.image);
  if (!bytes) {
    std::cerr << bytes.error() << "\n";
    return kExitUsage;
  }
  auto created = Cpu::create(bytes.value());
  if (!created) {
    std::cerr << created.error() << "\n";
    return kExitUsage;
  }
  auto cpu = std::make_unique<Cpu>(std::move(created).value());
  if (!options.load_state.empty()) {
    if (auto failure = load_state_file(*cpu, options.load_state)) {
      std::cerr << *failure << "\n";
      return kExitUsage;
    }
  }
  if (options.start_pc) cpu->pc = *options.start_pc;

  std::optional<InputPlayer> input;
  if (!options.input.empty()) {
    auto text = read_text_file(options.input);
    if (!text) {
      std::cerr << text.error() << "\n";
      return kExitUsage;
    }
    auto script = parse_input_script(text.value());
    if (!script) {
      std::cerr << script.error() << "\n";
      return kExitUsage;
    }
    input.emplace(std::move(script).value());
  }
  TraceFile trace;
  if (!options.trace.empty()) {
    trace.f = std::fopen(options.trace.c_str(), "w");
    if (!trace.f) {
      std::cerr << options.trace << ": cannot open for writing\n";
      return kExitUsage;
    }
  }

  std::vector<float> audio;
  TestResultWatch watch;
  std::optional<int> test_exit;
  auto start = std::chrono::steady_clock::now();
  uint64_t frame = 0;
  for (; frame < options.frames; ++frame) {
    if (input) cpu->bus.joypad.buttons1 = input->buttons_for(frame);
    auto jam = trace.f ? run_frame_traced(*cpu, trace.f) : cpu->run_until_frame();
    if (jam) {
      std::cerr << *jam << "\n";
      return kExitJammed;
    }
    auto samples = cpu->take_samples();
    if (!options.audio.empty()) audio.insert(audio.end(), samples.begin(), samples.end());
    if (options.test_result) {
      test_exit = watch.after_frame(*cpu, frame);
      if (test_exit) {
        ++frame;
        break;
      }
    }
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  int status = kExitOk;
  if (options.test_result) {
    if (!test_exit) std::cout << "no test result within " << options.frames << " frames\n";
    status = test_exit.value_or(kExitTestFailed);
  }
  if (options.result_byte) {
    uint8_t value = cpu->bus.read(*options.result_byte);
    std::printf("%02X\n", value);
    if (status == kExitOk && value != 0x01) status = kExitTestFailed;
  }
  if (!options.save_state.empty()) {
    if (auto failure = save_state_file(*cpu, options.save_state)) {
      std::cerr << *failure << "\n";
      return kExitUsage;
    }
  }
  if (!options.screenshot.empty()) {
    auto err = write_png_rgba(options.screenshot, cpu->frame_bytes(), 256, 240);
    if (!err.empty()) {
      std::cerr << err << "\n";
      return kExitUsage;
    }
  }
  if (!options.audio.empty()) {
    auto err = write_wav_mono_f32(options.audio, audio, kSampleRate);
    if (!err.empty()) {
      std::cerr << err << "\n";
      return kExitUsage;
    }
  }
  if (options.bench) {
    double fps = seconds > 0 ? double(frame) / seconds : 0.0;
    std::printf("frames=%" PRIu64 " seconds=%.3f fps=%.1f realtime=%.2f\n", frame, seconds, fps,
                fps / double(cpu->frames_per_second()));
  }
  if (options.frame_hash) {
    std::printf("%016" PRIx64 "\n", fnv1a64(cpu->frame_bytes()));
  }
  std::fflush(stdout);
  return status;
}
