/*
 * A test compresses content with one of the encoders, wraps it with its checksum and size in a
 * TestEntry, and passes a list of these to ZipBuilder::build. The builder writes the local headers
 * with their data, then the directory, then the end records, and notes where each part begins. It
 * copies what an entry claims without checking it against the data, so tests can describe damaged
 * or unsupported entries. The put functions then change fields in the finished bytes.
 */
#pragma once
// Builds zip archives in memory for the tests, compressing with the same libraries the reader
// decodes with, so each method is checked against an independent encoder.
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// Zip records the checksum of the uncompressed content, so pass that and not the compressed data.
inline uint32_t crc_of(const Bytes& b) {
  return crc32_z(0, b.data(), b.size());
}

inline Bytes deflate_raw(const Bytes& in) {
  z_stream z{};
  // Negative window bits give a raw stream without the zlib header and trailer, which is the form
  // zip stores.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  Bytes out(deflateBound(&z, in.size()));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  // The buffer has the size deflateBound promises to be enough, so one finishing call must reach
  // the end; anything else is an error.
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline Bytes bzip2(const Bytes& in) {
  // Room for the worst case that bzip2 documents, one percent plus 600 bytes: 100000 bytes of
  // input get 101600.
  Bytes out(in.size() + in.size() / 100 + 600);
  // Holds the capacity going in and the compressed length coming out.
  unsigned len = static_cast<unsigned>(out.size());
  if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &len,
                               const_cast<char*>(reinterpret_cast<const char*>(in.data())),
                               static_cast<unsigned>(in.size()), 9, 0, 0) != BZ_OK) {
    throw std::runtime_error("bzip2");
  }
  out.resize(len);
  return out;
}

// The zip form of LZMA: version 2 bytes, properties size 2 bytes, properties, raw LZMA1.
inline Bytes lzma_zip(const Bytes& in, bool end_marker) {
  lzma_options_lzma opt{};
  lzma_lzma_preset(&opt, 6);
  // Without the marker nothing in the stream says where it ends, so a reader has to rely on the
  // uncompressed size in the zip headers.
  opt.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  // liblzma expects the filter list to be closed by an entry with LZMA_VLI_UNKNOWN.
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint32_t props_size = 0;
  lzma_properties_size(&props_size, &filters[0]);
  Bytes out = {9, 20, static_cast<uint8_t>(props_size), 0};
  out.resize(4 + props_size);
  lzma_properties_encode(&filters[0], out.data() + 4);
  // Encoding starts behind the header already in out, and the encoder moves pos to the end of what
  // it wrote. The extra half and 1024 bytes leave room for input that doesn't shrink.
  size_t pos = out.size();
  out.resize(pos + in.size() + in.size() / 2 + 1024);
  if (lzma_raw_buffer_encode(filters, nullptr, in.data(), in.size(), out.data(), &pos,
                             out.size()) != LZMA_OK) {
    throw std::runtime_error("lzma");
  }
  out.resize(pos);
  return out;
}

inline Bytes xz(const Bytes& in) {
  Bytes out(lzma_stream_buffer_bound(in.size()));
  // The encoder advances pos as it writes, so afterwards it is the compressed length.
  size_t pos = 0;
  if (lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, in.data(), in.size(), out.data(), &pos,
                              out.size()) != LZMA_OK) {
    throw std::runtime_error("xz");
  }
  out.resize(pos);
  return out;
}

inline Bytes zstd(const Bytes& in) {
  Bytes out(ZSTD_compressBound(in.size()));
  size_t n = ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 19);
  // The return value is either a length or an error code in the same type, so it must be tested
  // before it is used as a size.
  if (ZSTD_isError(n)) throw std::runtime_error("zstd");
  out.resize(n);
  return out;
}

struct TestEntry {
  std::string name;
  uint16_t method = 0;
  uint16_t flags = 0;
  Bytes data;  // as stored in the archive (compressed)
  uint32_t crc = 0;
  uint64_t size = 0;  // uncompressed
};

inline TestEntry stored_entry(std::string name, const Bytes& content) {
  return {std::move(name), 0, 0, content, crc_of(content), content.size()};
}

// An entry holding `content` compressed with one of the methods above (0, 8, 12, 93, 95).
inline TestEntry entry_with_method(std::string name, uint16_t method, const Bytes& content) {
  // The checksum and size are taken from the plain content, before the method is applied.
  TestEntry e{std::move(name), method, 0, {}, crc_of(content), content.size()};
  switch (method) {
    case 0: e.data = content; break;
    case 8: e.data = deflate_raw(content); break;
    case 12: e.data = bzip2(content); break;
    case 93: e.data = zstd(content); break;
    case 95: e.data = xz(content); break;
    // LZMA ends up here too, because it needs the choice of end marker that lzma_entry_named
    // takes.
    default: throw std::runtime_error("no encoder for method " + std::to_string(method));
  }
  return e;
}

// An LZMA entry (method 14); flag bit 1 tells the reader an end marker closes the stream.
inline TestEntry lzma_entry_named(std::string name, const Bytes& content, bool end_marker) {
  return {std::move(name),
          14,
          static_cast<uint16_t>(end_marker ? 2 : 0),
          lzma_zip(content, end_marker),
          crc_of(content),
          content.size()};
}

struct ZipLayout {
  bool zip64 = false;  // ZIP64 end records and ZIP64 extra fields for sizes and offsets
  // Its length is written as 16 bits, so at most 65535 bytes.
  std::string comment;
};

// Where the writer put the records, for tests that damage them.
struct ZipOffsets {
  // Start of each entry's local header, in the order of the entries; a field is reached by adding
  // its offset, such as 26 for the name length.
  std::vector<size_t> local_headers;
  size_t central_directory = 0;
  size_t end_record = 0;  // the classic end-of-central-directory record
};

class ZipBuilder {
 public:
  // Starts afresh on each call and returns a copy, so changing the result doesn't touch the
  // builder. offsets stays valid for that result until the next build.
  Bytes build(const std::vector<TestEntry>& entries, const ZipLayout& layout = {}) {
    out_.clear();
    offsets = {};
    for (const auto& e : entries) {
      offsets.local_headers.push_back(out_.size());
      // The comma operator runs the calls from left to right, so the fields land in the order
      // written. 0x21 is the DOS date 1 January 1980, as a zero month or day would not be a valid
      // date.
      u32(0x04034b50), u16(20), u16(e.flags), u16(e.method), u16(0), u16(0x21);
      u32(e.crc);
      u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.data.size()));
      u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.size));
      // 20 bytes of extra field: a four-byte tag and length, then two 64-bit sizes.
      u16(static_cast<uint16_t>(e.name.size())), u16(layout.zip64 ? 20 : 0);
      bytes(e.name);
      // The ZIP64 field puts the uncompressed size first, the reverse of the order in the header
      // above it.
      if (layout.zip64) u16(1), u16(16), u64(e.size), u64(e.data.size());
      out_.insert(out_.end(), e.data.begin(), e.data.end());
    }
    offsets.central_directory = out_.size();
    for (size_t i = 0; i < entries.size(); ++i) {
      const auto& e = entries[i];
      u32(0x02014b50), u16(0x031e), u16(20), u16(e.flags), u16(e.method), u16(0), u16(0x21);
      u32(e.crc);
      u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.data.size()));
      u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.size));
      // Here the extra field is 28 bytes, because the directory also carries the 64-bit offset of
      // the local header.
      u16(static_cast<uint16_t>(e.name.size())), u16(layout.zip64 ? 28 : 0), u16(0);
      u16(0), u16(0), u32(0);
      u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offsets.local_headers[i]));
      bytes(e.name);
      if (layout.zip64)
        u16(1), u16(24), u64(e.size), u64(e.data.size()), u64(offsets.local_headers[i]);
    }
    // Must be taken before the end records are appended, or they would count as part of the
    // directory.
    const size_t cd_size = out_.size() - offsets.central_directory;
    if (layout.zip64) {
      const size_t record = out_.size();
      // 44 is the length of the record after its signature and this size field: 2 + 2 + 4 + 4 and
      // four 64-bit values.
      u32(0x06064b50), u64(44), u16(0x031e), u16(45), u32(0), u32(0);
      u64(entries.size()), u64(entries.size()), u64(cd_size), u64(offsets.central_directory);
      // The locator holds the position of the ZIP64 record, which is how a reader gets there from
      // the classic end record right behind it.
      u32(0x07064b50), u32(0), u64(record), u32(1);
    }
    offsets.end_record = out_.size();
    // 0xFFFF sends the reader to the ZIP64 record for the count, as 0xFFFFFFFF does for the size
    // and offset below.
    const uint16_t count = layout.zip64 ? 0xFFFF : static_cast<uint16_t>(entries.size());
    u32(0x06054b50), u16(0), u16(0), u16(count), u16(count);
    u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(cd_size));
    u32(layout.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offsets.central_directory));
    u16(static_cast<uint16_t>(layout.comment.size()));
    bytes(layout.comment);
    return out_;
  }

  ZipOffsets offsets;

 private:
  // Zip numbers are little-endian, and the wider writers build on this one: 0x04034b50 comes out
  // as 50 4B 03 04.
  void u16(uint16_t v) { out_.push_back(v & 0xFF), out_.push_back(v >> 8); }
  void u32(uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); }
  void u64(uint64_t v) { u32(v & 0xFFFFFFFF), u32(v >> 32); }
  void bytes(const std::string& s) { out_.insert(out_.end(), s.begin(), s.end()); }
  Bytes out_;
};

inline void put_le32(Bytes& b, size_t at, uint32_t v) {
  // at() throws when the offset is outside the buffer, so a wrong offset stops the test instead of
  // writing past the end.
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}
inline void put_le16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = v & 0xFF;
  b.at(at + 1) = v >> 8;
}
