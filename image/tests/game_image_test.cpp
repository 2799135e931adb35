/*
 * Feeds plain files, ZIP archives, devices and pipes to open_game_image and checks the bytes or
 * the error text that come back. Most tests build an archive with the fixture's builder, patch
 * single fields at the offsets it recorded, and hand the result to the fixture's open(), which
 * reads it from disk and from memory. An archive that can't be used must come back byte for byte
 * as a plain file, while damage inside an entry's data must still give what was decoded up to
 * there.
 */
#include "image/game_image.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "deflate64_content.h"
#include "fifo_helpers.h"
#include "image/byte_source.h"
#include "image/entry_stream.h"
#include "test_files.h"
#include "zip_writer.h"

namespace {

// An iNES-looking image: header, then PRG data that compresses well but not trivially.
Bytes game_bytes() {
  Bytes b = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The low byte of i * 7 repeats every 256 steps; mixing in i >> 5 shifts each round, so i = 0
  // gives 0x00 but i = 256 gives 0x08. The limit is on the total size, header included.
  for (uint32_t i = 0; b.size() < 16 + 49152; ++i)
    b.push_back(static_cast<uint8_t>((i * 7) ^ (i >> 5)));
  return b;
}

// The content goes in uncompressed, and method is the ZIP method number, 0 meaning stored as it
// is.
TestEntry compressed_entry(uint16_t method, const Bytes& content) {
  return entry_with_method("game.nes", method, content);
}

TestEntry lzma_entry(const Bytes& content, bool end_marker) {
  return lzma_entry_named("game.nes", content, end_marker);
}

// GoogleTest makes a new fixture object for each test, so files and archives of one test don't
// reach the next.
class GameImage : public ::testing::Test {
 protected:
  // Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed open
  // marks the test as failed and hands back empty bytes, so the caller's own comparison still
  // runs.
  Bytes open(const std::string& name, const Bytes& file) {
    auto result = open_game_image(dir.write(name, file));
    EXPECT_TRUE(result.ok()) << result.error();
    // Bytes already in memory take the same road.
    if (result.ok()) {
      EXPECT_EQ(game_image_from_bytes(file), result.value());
    }
    return result.ok() ? result.value() : Bytes{};
  }
  TempDir dir;
  ZipBuilder zip;
  const Bytes game = game_bytes();
  // Content of the second entries; it differs from the game, so taking the wrong entry shows up in
  // the comparison.
  const Bytes other = Bytes(300, 0xEE);
};

TEST_F(GameImage, first_entry_is_decoded_with_every_method) {
  const std::vector<std::pair<const char*, TestEntry>> cases = {
      {"stored", compressed_entry(0, game)},
      {"deflate", compressed_entry(8, game)},
      {"bzip2", compressed_entry(12, game)},
      {"lzma with end marker", lzma_entry(game, true)},
      {"lzma without end marker", lzma_entry(game, false)},
      {"zstandard", compressed_entry(93, game)},
      {"xz", compressed_entry(95, game)},
  };
  for (const auto& [label, entry] : cases) {
    SCOPED_TRACE(label);
    // If an entry were no smaller than the game, the case would say little about its decoder.
    // Stored entries are exempt, as they keep their size.
    if (entry.method != 0) {
      ASSERT_LT(entry.data.size(), game.size()) << "not compressed";
    }
    for (bool zip64 : {false, true}) {
      SCOPED_TRACE(zip64 ? "zip64 records" : "classic records");
      Bytes archive = zip.build({entry, stored_entry("second.nes", other)},
                                ZipLayout{.zip64 = zip64, .comment = {}});
      EXPECT_EQ(open("game.zip", archive), game);
    }
  }
}

TEST_F(GameImage, deflate64_fixture_decodes_to_its_content) {
  Bytes archive = read_file(VARN_IMAGE_TEST_DATA "/deflate64.zip");
  ASSERT_FALSE(archive.empty()) << "missing tests/data/deflate64.zip";
  // The expected bytes are generated anew, 54,000 + 54,000 + 1,000 + 20,000 + 70,000 + 500 =
  // 199,500 of them.
  EXPECT_EQ(open("d64.zip", archive), deflate64_fixture_content());
}

// Both names mislead here: a plain image is called .zip and an archive is called .nes.
TEST_F(GameImage, contents_decide_not_the_name) {
  EXPECT_EQ(open("game.zip", game), game);
  EXPECT_EQ(open("game.nes", zip.build({compressed_entry(8, game)})), game);
}

// The game sits second in both archives, so a reader that searched for something playable would
// fail here.
TEST_F(GameImage, entry_zero_is_taken_whatever_it_holds) {
  Bytes text = {'r', 'e', 'a', 'd', ' ', 'm', 'e', '\n'};
  EXPECT_EQ(open("a.zip", zip.build({stored_entry("readme.txt", text), compressed_entry(8, game)})),
            text);
  // A directory entry is taken just the same: its bytes are none.
  EXPECT_EQ(open("b.zip", zip.build({stored_entry("dir/", {}), compressed_entry(8, game)})),
            Bytes{});
}

// Each variant changes one thing in an archive that would otherwise open. The expected result is
// the changed file itself, not an error.
TEST_F(GameImage, unusable_archives_are_read_as_plain_files) {
  TestEntry encrypted = compressed_entry(8, game);
  // Bit 0 of the entry's flags marks traditional encryption, and bit 6 (0x40) below marks strong
  // encryption.
  encrypted.flags |= 1;
  TestEntry strong = compressed_entry(8, game);
  strong.flags |= 0x40;
  TestEntry aes = compressed_entry(8, game);
  // Method 99 is how ZIP marks an AES entry; method 6 below is Implode. The data stays Deflate in
  // both, so only the method number can cause the refusal.
  aes.method = 99;
  TestEntry imploded = compressed_entry(8, game);
  imploded.method = 6;

  Bytes bad_local = zip.build({compressed_entry(8, game)});
  // Overwrites the signature that starts the local header. The offsets are used right after the
  // build they belong to, before the next build.
  put_le32(bad_local, zip.offsets.local_headers[0], 0x12345678);
  Bytes multi_disk = zip.build({compressed_entry(8, game)});
  // Bytes 4 and 5 of the end record hold the number of the disk it is on; a single-file archive
  // has 0 there.
  put_le16(multi_disk, zip.offsets.end_record + 4, 1);
  Bytes truncated = zip.build({compressed_entry(8, game)});
  truncated.resize(truncated.size() - 10);
  Bytes bad_directory = zip.build({compressed_entry(8, game)});
  put_le32(bad_directory, zip.offsets.central_directory, 0);

  const std::vector<std::pair<const char*, Bytes>> cases = {
      {"empty archive", zip.build({})},
      {"traditional encryption", zip.build({encrypted})},
      {"strong encryption", zip.build({strong})},
      {"AES", zip.build({aes})},
      {"unknown method", zip.build({imploded})},
      {"broken local header", bad_local},
      {"several disks", multi_disk},
      {"end record cut off", truncated},
      {"broken central directory", bad_directory},
  };
  for (const auto& [label, file] : cases) {
    SCOPED_TRACE(label);
    EXPECT_EQ(open("x.zip", file), file);
  }
}

TEST_F(GameImage, crc_mismatch_keeps_the_decoded_bytes) {
  TestEntry entry = compressed_entry(8, game);
  // Flipping one bit makes sure that the recorded CRC differs from the real one.
  entry.crc ^= 1;
  EXPECT_EQ(open("crc.zip", zip.build({entry})), game);
}

TEST_F(GameImage, damaged_stream_keeps_the_bytes_before_the_damage) {
  // The first half as complete, non-final blocks, then a block of the reserved type 3.
  const Bytes half(game.begin(), game.begin() + static_cast<long>(game.size() / 2));
  z_stream z{};
  // Negative window bits give raw Deflate without the zlib header and checksum, which is the form
  // ZIP entries hold.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  Bytes data(deflateBound(&z, half.size()) + 16);
  z.next_in = const_cast<Bytef*>(half.data());
  z.avail_in = static_cast<uInt>(half.size());
  z.next_out = data.data();
  z.avail_out = static_cast<uInt>(data.size());
  // A sync flush finishes the current block and pads to a byte boundary without setting the final
  // bit. The byte appended below therefore starts exactly where the decoder looks for the next
  // block header.
  ASSERT_EQ(deflate(&z, Z_SYNC_FLUSH), Z_OK);
  data.resize(z.total_out);
  deflateEnd(&z);
  data.push_back(0x07);  // final bit, type 3
  // CRC and size are those of the whole game, so neither matches the half that can be decoded;
  // that half must be returned all the same.
  TestEntry entry{"game.nes", 8, 0, data, crc_of(game), game.size()};
  EXPECT_EQ(open("damaged.zip", zip.build({entry})), half);
}

TEST_F(GameImage, archive_cut_inside_the_entry_keeps_what_is_there) {
  // The directory claims more data than the file holds after the local header.
  TestEntry entry = stored_entry("game.nes", game);
  Bytes archive = zip.build({entry});
  // Offset 20 of a central directory entry is its compressed size, here set to almost 2 GiB.
  put_le32(archive, zip.offsets.central_directory + 20, 0x7FFFFFFF);
  Bytes got = open("cut.zip", archive);
  // Stored data runs to the end of the file: the game and the directory after it.
  ASSERT_GE(got.size(), game.size());
  // Only the start is compared, since directory bytes follow the game. The size check above keeps
  // std::equal inside got.
  EXPECT_TRUE(std::equal(game.begin(), game.end(), got.begin()));
}

TEST_F(GameImage, hostile_fields_never_read_outside_the_file) {
  Bytes base = zip.build({compressed_entry(8, game), stored_entry("b", other)});
  const ZipOffsets at = zip.offsets;
  const size_t cd = at.central_directory, eocd = at.end_record;
  // WholeFile means that the archive is refused and the file returned as it is, Game that the
  // false field makes no difference to the result, and NotMore that a shorter beginning of the
  // game is returned.
  enum class Expect { WholeFile, Game, NotMore };
  // The same value is written at every offset in the list; width is 2 or 4 bytes, little-endian.
  struct Case {
    const char* label;
    std::vector<size_t> offsets;
    int width;
    uint32_t value;
    Expect expect;
  };
  // In the end record, 8 and 10 are the entry counts, 12 the directory's size and 16 its offset.
  // In a directory entry, 20 and 24 are the sizes, 28 the name length and 42 the local header's
  // offset. Both counts get the same value, so they still agree with each other. 0xFFFE and
  // 0xFFFFFFFE stay one below the values that point to Zip64 records.
  const std::vector<Case> cases = {
      {"directory offset past the end", {eocd + 16}, 4, 0xFFFFFFF0, Expect::WholeFile},
      {"directory size past the end", {eocd + 12}, 4, 0x7FFFFFFF, Expect::WholeFile},
      {"directory overlapping the end record",
       {eocd + 12},
       4,
       uint32_t(eocd - cd + 8),
       Expect::WholeFile},
      {"more entries than the directory holds",
       {eocd + 8, eocd + 10},
       2,
       0xFFFE,
       Expect::WholeFile},
      {"zip64 marker without zip64 records", {eocd + 10}, 2, 0xFFFF, Expect::WholeFile},
      {"name length past the directory", {cd + 28}, 2, 0xFFFF, Expect::WholeFile},
      {"zip64 sizes without the extra field", {cd + 20}, 4, 0xFFFFFFFF, Expect::WholeFile},
      {"local header offset past the end", {cd + 42}, 4, 0xFFFFFF00, Expect::WholeFile},
      {"local header offset into the directory", {cd + 42}, 4, uint32_t(cd), Expect::WholeFile},
      {"local name length past the end", {at.local_headers[0] + 26}, 2, 0xFFFF, Expect::WholeFile},
      {"huge uncompressed size", {cd + 24}, 4, 0xFFFFFFFE, Expect::Game},
      {"tiny uncompressed size", {cd + 24}, 4, 1, Expect::Game},
      {"compressed size cut short", {cd + 20}, 4, 100, Expect::NotMore},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Starts from the intact archive each time, so the cases don't add up.
    Bytes file = base;
    for (size_t offset : c.offsets) {
      if (c.width == 4)
        put_le32(file, offset, c.value);
      else
        put_le16(file, offset, static_cast<uint16_t>(c.value));
    }
    Bytes got = open("hostile.zip", file);
    switch (c.expect) {
      case Expect::WholeFile: EXPECT_EQ(got, file); break;
      case Expect::Game: EXPECT_EQ(got, game); break;
      case Expect::NotMore:
        EXPECT_LT(got.size(), game.size());
        EXPECT_TRUE(std::equal(got.begin(), got.end(), game.begin()));
        break;
    }
  }
}

TEST_F(GameImage, zip_bomb_stops_at_the_entry_limit) {
  // One MiB more than the limit. CRC and size below are the true ones, so only the limit can end
  // the read early.
  Bytes zeros(kMaxEntryBytes + (size_t{1} << 20), 0);
  TestEntry bomb{"bomb", 8, 0, deflate_raw(zeros), crc_of(zeros), zeros.size()};
  zeros.clear();
  Bytes got = open("bomb.zip", zip.build({bomb}));
  EXPECT_EQ(got.size(), kMaxEntryBytes);
  EXPECT_EQ(std::count(got.begin(), got.end(), 0), static_cast<long>(kMaxEntryBytes));
}

// A device is not a game image: /dev/zero would read for ever, a terminal would wait for input.
TEST_F(GameImage, a_device_is_refused) {
  // Calls the opener directly, because the fixture's open() counts a refusal as a failure.
  auto got = open_game_image("/dev/zero");
  ASSERT_FALSE(got.ok());
  EXPECT_EQ(got.error(), "Not a regular file (a character device)");
}

// A FIFO dropped onto the window, or lying where an image was expected, is refused at once:
// opening it the usual way waits for a writer that may never come. One named on the command
// line is read once, fed or from the shell's `<(unzip -p game.zip)`, whole file or archive.
TEST_F(GameImage, a_fifo_is_refused_unless_named_and_then_read_once) {
  const std::string fifo = dir.path("game.nes");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  {
    FifoGuard guard(fifo);
    Result<Bytes> got = Bytes{};
    EXPECT_LT(seconds_taken([&] { got = open_game_image(fifo); }), 1.0);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), "Not a regular file (a FIFO or pipe)");
  }
  const Bytes archive = zip.build({compressed_entry(8, game), compressed_entry(0, other)});
  // The plain image and the archive must both end up as the same game, which shows that piped
  // bytes go through the archive check too.
  for (const Bytes* fed : {&game, &archive}) {
    FifoFeeder feeder(fifo, *fed);
    FifoGuard guard(fifo);  // a reader that opened the FIFO twice would wait for ever
    auto got = open_game_image(fifo, Pipes::Accept);
    ASSERT_TRUE(got.ok()) << got.error();
    EXPECT_EQ(got.value(), game);
  }
  {
    // One byte over the limit for plain files is enough to be refused.
    FifoFeeder feeder(fifo, Bytes(kMaxPlainFileBytes + 1, 0x4E));
    auto got = open_game_image(fifo, Pipes::Accept);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error(), std::strerror(EFBIG));
  }
}

TEST_F(GameImage, unopenable_paths_report_the_system_text) {
  auto missing = open_game_image(dir.path("no_such_file.nes"));
  ASSERT_FALSE(missing.ok());
  // Compares with strerror instead of fixed text, so the C library's own wording is what counts.
  EXPECT_EQ(missing.error(), std::strerror(ENOENT));

  // An empty name yields the temporary directory itself, hence EISDIR.
  auto directory = open_game_image(dir.path(""));
  ASSERT_FALSE(directory.ok());
  EXPECT_EQ(directory.error(), std::strerror(EISDIR));
}

}  // namespace
