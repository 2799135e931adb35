/*
 * Decodes a bzip2 entry by giving the shared driver loop a step that wraps BZ2_bzDecompress, and
 * releases the library state once the loop returns.
 */
#include <bzlib.h>

#include "image/codec_driver.h"
#include "image/codecs.h"

DecodeEnd decode_bzip2(ChunkInput& input, OutputBuffer& output) {
  bz_stream bz{};
  if (BZ2_bzDecompressInit(&bz, 0, 0) != BZ_OK) return DecodeEnd::Damaged;
  DecodeEnd end = drive_decoder(
      input, output,
      [&bz](const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left, bool) {
        // The library declares its input pointer non-const although it only reads through it.
        bz.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
        bz.avail_in = static_cast<unsigned>(in_left);
        bz.next_out = reinterpret_cast<char*>(out);
        bz.avail_out = static_cast<unsigned>(out_left);
        int rc = BZ2_bzDecompress(&bz);
        in = reinterpret_cast<const uint8_t*>(bz.next_in);
        // The driver measures progress from these remainders, so they must be copied back.
        in_left = bz.avail_in;
        out_left = bz.avail_out;
        if (rc == BZ_STREAM_END) return CodecStep::StreamEnd;
        return rc == BZ_OK ? CodecStep::Continue : CodecStep::Error;
      });
  BZ2_bzDecompressEnd(&bz);
  return end;
}
