/*
 * Saves a console as a document and loads one back. Saving brings the console up to date, wraps it
 * by reference and hands it to save_document with a sink or a buffer. Loading builds a separate
 * console, checks it, and only then moves it into the running one, so each failure returns before
 * the running console changes. The file functions add opening the file and the wording of errors.
 */
#include "persist/state_file.h"

#include "bus/state_check.h"
#include "persist/replacing_file.h"
#include "persist/state_document.h"
#include "state/document.h"

namespace {

// Read-only use of the fields() walk: the writer takes the document by const reference but the
// record lists are shared with the reader, so the console is wrapped without a copy.
struct ConstStateDocument {
  const Cpu& cpu;
  template <class V>
  void fields(V& v) {
    v("cpu", cpu);
  }
};

}  // namespace

std::optional<std::string> write_state(Cpu& cpu, ByteSink& sink) {
  // Must come before encoding, so that the bytes hold the console as catch_up leaves it.
  cpu.catch_up();
  auto saved = save_document(ConstStateDocument{cpu}, sink);
  if (!saved) return saved.error();
  return std::nullopt;
}

std::optional<std::string> write_state(Cpu& cpu, std::vector<uint8_t>& out) {
  cpu.catch_up();
  auto saved = save_document(ConstStateDocument{cpu}, out);
  if (!saved) return saved.error();
  return std::nullopt;
}

namespace {

// Both read_state overloads end here: a decoding error is passed on unchanged, and an empty string
// from check_loaded_console means no problem was found.
Result<std::unique_ptr<Cpu>> checked_console(Result<StateDocument> doc) {
  if (!doc) return Result<std::unique_ptr<Cpu>>::failure(doc.error());
  auto cpu = std::make_unique<Cpu>(std::move(doc.value().cpu));
  if (std::string problem = check_loaded_console(*cpu); !problem.empty()) {
    return Result<std::unique_ptr<Cpu>>::failure(problem);
  }
  return cpu;
}

}  // namespace

Result<std::unique_ptr<Cpu>> read_state(ByteSource& source) {
  return checked_console(load_document<StateDocument>(source));
}

Result<std::unique_ptr<Cpu>> read_state(std::span<const uint8_t> bytes) {
  return checked_console(load_document<StateDocument>(bytes));
}

std::optional<std::string> load_state_from(Cpu& running, ByteSource& source) {
  constexpr std::string_view kPrefix = "Couldn't deserialize emu: ";
  auto loaded = read_state(source);
  if (!loaded) return std::string(kPrefix) + loaded.error();
  // Compared before load_state, while the running console still holds its own game; afterwards
  // there would be nothing left to compare or to keep.
  if (std::string other = check_same_cartridge(running, *loaded.value()); !other.empty()) {
    return std::string(kPrefix) + other;
  }
  running.load_state(std::move(*loaded.value()));
  return std::nullopt;
}

std::optional<std::string> save_state_file(Cpu& cpu, const std::string& path) {
  auto sink = ReplacingFileSink::create(path);
  if (!sink) return "Couldn't create savestate file: " + sink.error();
  // Returning here destroys the unfinished sink, which leaves the earlier file in place.
  if (auto failure = write_state(cpu, *sink.value())) {
    return "Couldn't write the savestate to file: " + *failure;
  }
  return std::nullopt;
}

std::optional<std::string> load_state_file(Cpu& running, const std::string& path) {
  auto source = FileSource::open(path);
  if (!source) return "Couldn't load state: " + source.error();
  return load_state_from(running, *source.value());
}
