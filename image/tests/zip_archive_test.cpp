/*
 * Builds archives in memory and takes them through the reader's three steps: ZipArchive::open
 * finds the directory, open_first_entry locates the data, and read_entry decodes it and says how
 * that ended. The same source is passed to all three, and each step is used only once the one
 * before has succeeded. Most entries share kContent, so a result can be compared with it directly.
 * The last test also goes through a real file on disk.
 */
#include "image/zip_archive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include "image/entry_stream.h"
#include "image/game_image.h"
#include "image/zip_entry_reader.h"
#include "zip_writer.h"

namespace {

const Bytes kContent = [] {
  Bytes b;
  // A nine-letter pattern that moves up one letter every 700 bytes, so it compresses well without
  // being uniform: byte 700 is the pattern's 'b' plus 1, a 'c'.
  for (int i = 0; i < 5000; ++i) b.push_back(static_cast<uint8_t>("abcabdabe"[i % 9] + i / 700));
  return b;
}();

// CRC and size describe the content before compression, as a ZIP entry records them.
TestEntry deflated(const std::string& name) {
  return {name, 8, 0, deflate_raw(kContent), crc_of(kContent), kContent.size()};
}

TEST(ZipArchive, counts_entries_in_classic_and_zip64_directories) {
  ZipBuilder zip;
  for (size_t n : {0u, 1u, 3u}) {
    for (bool zip64 : {false, true}) {
      SCOPED_TRACE(testing::Message() << n << " entries, zip64 " << zip64);
      std::vector<TestEntry> entries(n, deflated("e"));
      Bytes bytes = zip.build(entries, ZipLayout{.zip64 = zip64, .comment = {}});
      MemoryArchiveSource source(bytes);
      auto archive = ZipArchive::open(source);
      ASSERT_TRUE(archive.ok()) << archive.error();
      EXPECT_EQ(archive.value().entry_count(), n);
      // An empty archive still opens; it is only asking for its first entry that fails.
      EXPECT_EQ(archive.value().open_first_entry(source).ok(), n > 0);
    }
  }
}

TEST(ZipArchive, end_record_is_found_behind_a_comment_holding_its_signature) {
  ZipBuilder zip;
  // A comment that itself looks like an end record pointing nowhere.
  std::string comment = "see PK\x05\x06 here";
  // Taken as an end record, the signature in the comment would have 0xFFFF as its comment length,
  // more than the bytes that follow it. The dots put the real record over 40,000 bytes before the
  // end of the file, still within the 65,535 a comment may have.
  comment += std::string(16, '\xFF');
  comment += std::string(40000, '.');
  Bytes bytes = zip.build({deflated("e")}, ZipLayout{.zip64 = false, .comment = comment});
  MemoryArchiveSource source(bytes);
  auto archive = ZipArchive::open(source);
  ASSERT_TRUE(archive.ok()) << archive.error();
  auto entry = archive.value().open_first_entry(source);
  ASSERT_TRUE(entry.ok()) << entry.error();
  EXPECT_EQ(read_entry(source, entry.value()).bytes, kContent);
}

TEST(ZipArchive, read_entry_reports_how_the_read_ended) {
  ZipBuilder zip;
  // Each variant spoils one thing: a bit of the CRC, the recorded size by one, or the second half
  // of the compressed data.
  TestEntry bad_crc = deflated("e");
  bad_crc.crc ^= 0x80000000;
  TestEntry wrong_size = deflated("e");
  wrong_size.size += 1;
  TestEntry cut = deflated("e");
  cut.data.resize(cut.data.size() / 2);
  const std::vector<std::tuple<const char*, TestEntry, EntryReadEnd>> cases = {
      {"intact", deflated("e"), EntryReadEnd::Complete},
      {"crc mismatch", bad_crc, EntryReadEnd::CrcMismatch},
      {"size mismatch", wrong_size, EntryReadEnd::SizeMismatch},
      {"stream cut short", cut, EntryReadEnd::Damaged},
  };
  for (const auto& [label, entry, end] : cases) {
    SCOPED_TRACE(label);
    Bytes bytes = zip.build({entry});
    MemoryArchiveSource source(bytes);
    auto archive = ZipArchive::open(source);
    ASSERT_TRUE(archive.ok());
    auto opened = archive.value().open_first_entry(source);
    ASSERT_TRUE(opened.ok());
    EntryBytes got = read_entry(source, opened.value());
    EXPECT_EQ(got.end, end);
    // A wrong CRC or size must not cost any bytes. How much a cut stream yields is left open here.
    if (end != EntryReadEnd::Damaged) {
      EXPECT_EQ(got.bytes, kContent);
    }
  }
}

}  // namespace

namespace {

// Run under the sanitizer build this is the check that matters: random damage to any part of
// an archive, of any method, never reads or writes out of bounds.
TEST(ZipArchive, randomly_damaged_archives_stay_in_bounds) {
  // Flag value 2 tells that the LZMA stream has an end marker; without it the decoder has to rely
  // on the recorded size.
  const std::vector<TestEntry> entries = {
      stored_entry("e", kContent),
      deflated("e"),
      {"e", 12, 0, bzip2(kContent), crc_of(kContent), kContent.size()},
      {"e", 14, 2, lzma_zip(kContent, true), crc_of(kContent), kContent.size()},
      {"e", 14, 0, lzma_zip(kContent, false), crc_of(kContent), kContent.size()},
      {"e", 93, 0, zstd(kContent), crc_of(kContent), kContent.size()},
      {"e", 95, 0, xz(kContent), crc_of(kContent), kContent.size()},
  };
  // The fixed seed makes every run damage the same bits, so a failure can be repeated.
  std::mt19937 rng(7);
  ZipBuilder zip;
  for (const auto& entry : entries) {
    SCOPED_TRACE(entry.method);
    // Even method numbers (0, 8, 12, 14) get Zip64 records and the odd ones (93, 95) classic
    // records, so both kinds of directory are damaged.
    const Bytes base =
        zip.build({entry, deflated("f")}, ZipLayout{.zip64 = entry.method % 2 == 0, .comment = {}});
    for (int round = 0; round < 300; ++round) {
      Bytes file = base;
      // Flips one to four random bits, anywhere in the file.
      for (int n = 1 + rng() % 4; n > 0; --n) file[rng() % file.size()] ^= 1 << (rng() % 8);
      // Every tenth round also cuts the file at a random length, which may be 0.
      if (round % 10 == 0) file.resize(rng() % file.size());
      MemoryArchiveSource source(file);
      auto archive = ZipArchive::open(source);
      // Refusing a damaged archive is a valid outcome, so the round just ends.
      if (!archive) continue;
      auto opened = archive.value().open_first_entry(source);
      if (!opened) continue;
      EXPECT_LE(read_entry(source, opened.value()).bytes.size(), kMaxEntryBytes);
    }
  }
}

}  // namespace

namespace {

TEST(ZipArchive, the_first_entry_is_named_for_messages) {
  ZipBuilder zip;
  const Bytes bytes = zip.build({stored_entry("notes.txt", kContent), deflated("Game.nes")},
                                ZipLayout{.zip64 = false, .comment = {}});
  MemoryArchiveSource source(bytes);
  auto archive = ZipArchive::open(source);
  ASSERT_TRUE(archive.ok()) << archive.error();
  EXPECT_EQ(archive.value().first_entry().name, "notes.txt");

  // The block closes the stream, so all bytes are in the file before it is opened for reading.
  const std::string path = testing::TempDir() + "varn_entry_name.zip";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // The opener names the entry the image came from, for messages about it.
  auto named = open_named_game_image(path);
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(named.value().entry_name, "notes.txt");
  EXPECT_FALSE(open_named_game_image(path + ".missing").ok());
  {
    // Opening for output empties the file first, so nothing of the archive remains under the same
    // path.
    std::ofstream out(path, std::ios::binary);
    out << "not an archive at all, just some text";
  }
  named = open_named_game_image(path);
  ASSERT_TRUE(named.ok()) << named.error();
  EXPECT_EQ(named.value().entry_name, "") << "the image is the file itself";
  std::remove(path.c_str());
}

}  // namespace
