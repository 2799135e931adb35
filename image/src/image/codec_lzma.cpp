/*
 * Decodes LZMA and xz entries with liblzma, using the shared driver loop and one common step. The
 * LZMA path reads a short header itself, sets up a raw decoder from it and passes the unread rest
 * of the chunk to the driver. The xz path leaves the headers to the library. Both release the
 * stream after the driver returns.
 */
#include <lzma.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "image/codec_driver.h"
#include "image/codecs.h"

namespace {

// Dictionaries beyond what an entry may decode to are never needed, since no match can reach
// further back than the output's start; capping keeps a hostile header from asking for 4 GiB.
constexpr uint32_t kMaxDictionary = static_cast<uint32_t>(kMaxEntryBytes);
// An xz stream that needs more memory than this makes lzma_code fail, which ends as Damaged.
constexpr uint64_t kXzMemoryLimit = uint64_t{256} << 20;

CodecStep lzma_step(lzma_stream& s, const uint8_t*& in, size_t& in_left, uint8_t* out,
                    size_t& out_left, bool input_done) {
  s.next_in = in;
  s.avail_in = in_left;
  s.next_out = out;
  s.avail_out = out_left;
  // With concatenated xz streams the library reports the end only after LZMA_FINISH, so the
  // driver's end-of-input flag has to reach it.
  lzma_ret rc = lzma_code(&s, input_done ? LZMA_FINISH : LZMA_RUN);
  in = s.next_in;
  in_left = s.avail_in;
  out_left = s.avail_out;
  if (rc == LZMA_STREAM_END) return CodecStep::StreamEnd;
  return rc == LZMA_OK ? CodecStep::Continue : CodecStep::Error;
}

// Reads exactly out.size() bytes of the entry's header, across chunk boundaries.
bool read_header(ChunkInput& input, std::span<const uint8_t>& rest, std::span<uint8_t> out) {
  size_t got = 0;
  while (got < out.size()) {
    if (rest.empty()) rest = input.next();
    if (rest.empty()) return false;
    size_t n = std::min(rest.size(), out.size() - got);
    std::copy_n(rest.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(got));
    rest = rest.subspan(n);
    got += n;
  }
  return true;
}

}  // namespace

DecodeEnd decode_lzma(ChunkInput& input, OutputBuffer& output, uint64_t uncompressed_size,
                      bool has_end_marker) {
  std::span<const uint8_t> rest;
  std::array<uint8_t, 4> head{};
  if (!read_header(input, rest, head)) return DecodeEnd::Damaged;
  // The size is little-endian: bytes 05 00 give 5, the only length LZMA1 properties have.
  const size_t props_size = head[2] | head[3] << 8;
  if (props_size != 5) return DecodeEnd::Damaged;
  std::array<uint8_t, 5> props{};
  if (!read_header(input, rest, props)) return DecodeEnd::Damaged;

  // The LZMA_VLI_UNKNOWN entry terminates the filter list.
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
  if (lzma_properties_decode(&filters[0], nullptr, props.data(), props.size()) != LZMA_OK) {
    return DecodeEnd::Damaged;
  }
  auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
  options->dict_size = std::clamp(options->dict_size, LZMA_DICT_SIZE_MIN, kMaxDictionary);
  lzma_stream s = LZMA_STREAM_INIT;
  lzma_ret init = lzma_raw_decoder(&s, filters);
  // lzma_properties_decode allocated these options; the decoder no longer needs them after setup,
  // and freeing before the check covers both outcomes.
  free(filters[0].options);
  if (init != LZMA_OK) return DecodeEnd::Damaged;

  // The raw LZMA1 decoder always looks for an end marker; without one, the entry's size says
  // where the stream stops.
  uint64_t left = uncompressed_size;
  DecodeEnd end = drive_decoder(
      input, output,
      [&](const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left, bool done) {
        if (has_end_marker) return lzma_step(s, in, in_left, out, out_left, done);
        if (left == 0) return CodecStep::StreamEnd;
        // Never offers more room than the entry has left: 100000 bytes decode as a window of
        // 65536, then one of 34464.
        size_t window = static_cast<size_t>(std::min<uint64_t>(out_left, left));
        const size_t offered = window;
        CodecStep r = lzma_step(s, in, in_left, out, window, done);
        const size_t produced = offered - window;
        // The driver computes output from its full window, so only the bytes produced are
        // subtracted, not the narrowed window.
        out_left -= produced;
        left -= produced;
        // Reaching the stated size ends the stream even if the library would go on, but an error
        // still wins.
        return left == 0 && r != CodecStep::Error ? CodecStep::StreamEnd : r;
      },
      rest);
  lzma_end(&s);
  return end;
}

DecodeEnd decode_xz(ChunkInput& input, OutputBuffer& output) {
  lzma_stream s = LZMA_STREAM_INIT;
  if (lzma_stream_decoder(&s, kXzMemoryLimit, LZMA_CONCATENATED) != LZMA_OK) {
    return DecodeEnd::Damaged;
  }
  DecodeEnd end =
      drive_decoder(input, output,
                    [&s](const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left,
                         bool done) { return lzma_step(s, in, in_left, out, out_left, done); });
  lzma_end(&s);
  return end;
}
