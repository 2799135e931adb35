/*
 * Writes documents through FileSink, reads them back through FileSource, and compares the outcome
 * with the in-memory sink or with the system's error text. Failures come back as results at the
 * stage where they arise: on opening, on creating, or at the end of a save.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "state/document.h"
#include "state_test_util.h"
#include "test_records.h"

namespace {

std::string temp_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          (name + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())))
      .string();
}

TEST(FileIo, document_larger_than_the_buffers_round_trips) {
  Outer outer;
  outer.ram.resize(20000);
  // The cast wraps at 256, so element 37 (259) holds 3; misplaced or repeated chunks would break
  // the pattern.
  for (size_t i = 0; i < outer.ram.size(); ++i) outer.ram[i] = static_cast<uint8_t>(i * 7);
  outer.title = std::string(9000, 'q');
  const std::string path = temp_path("varn_state_file_io");

  auto sink = FileSink::create(path);
  ASSERT_TRUE(sink.ok()) << sink.error();
  ASSERT_TRUE(save_document(outer, *sink.value()).ok());

  // The file holds exactly what the in-memory writer produces.
  MemorySink memory;
  ASSERT_TRUE(save_document(outer, memory).ok());
  // The sink is still alive here, so save_document itself must have pushed out the buffered bytes.
  EXPECT_EQ(std::filesystem::file_size(path), memory.bytes().size());

  auto source = FileSource::open(path);
  ASSERT_TRUE(source.ok()) << source.error();
  auto loaded = load_document<Outer>(*source.value());
  ASSERT_TRUE(loaded.ok()) << loaded.error();
  EXPECT_EQ(loaded.value(), outer);
  std::filesystem::remove(path);
}

TEST(FileIo, open_and_create_failures_carry_the_system_text) {
  auto missing = FileSource::open("/nonexistent-dir/none.vrnst");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory");
  // Opening a directory for writing fails at once, so create reports it before any save starts.
  auto dir = FileSink::create(std::filesystem::temp_directory_path().string());
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error(), "Is a directory");
}

TEST(FileIo, a_full_device_fails_the_save) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  auto sink = FileSink::create("/dev/full");
  ASSERT_TRUE(sink.ok()) << sink.error();
  // Small enough to stay in the buffers until the file is closed.
  auto saved = save_document(SpPc{1, 2}, *sink.value());
  // The document is 15 bytes, so the device's refusal surfaces in the final flush, and
  // save_document must report that too.
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "io error: No space left on device");
}

}  // namespace
