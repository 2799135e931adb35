/*
 * Two decoders with the same contract: drain a ChunkInput into an OutputBuffer and report how that
 * ended. Stored bytes are copied chunk by chunk, while raw Deflate goes through zlib in steps run
 * by drive_decoder.
 */
#include <zlib.h>

#include "image/codec_driver.h"
#include "image/codecs.h"

DecodeEnd copy_stored(ChunkInput& input, OutputBuffer& output) {
  while (!input.at_end()) {
    auto chunk = input.next();
    if (!output.append(chunk)) return DecodeEnd::TooLarge;
  }
  return DecodeEnd::Finished;
}

DecodeEnd inflate_deflate(ChunkInput& input, OutputBuffer& output) {
  z_stream z{};
  // Negative window bits: a raw Deflate stream, no zlib header or trailer.
  if (inflateInit2(&z, -15) != Z_OK) return DecodeEnd::Damaged;
  DecodeEnd end = drive_decoder(
      input, output,
      [&z](const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left, bool) {
        // zlib moves its own pointers and counts, so they are loaded before the call and copied
        // back after it.
        z.next_in = const_cast<Bytef*>(in);
        z.avail_in = static_cast<uInt>(in_left);
        z.next_out = out;
        z.avail_out = static_cast<uInt>(out_left);
        int rc = inflate(&z, Z_NO_FLUSH);
        in = z.next_in;
        in_left = z.avail_in;
        out_left = z.avail_out;
        if (rc == Z_STREAM_END) return CodecStep::StreamEnd;
        // Z_BUF_ERROR only means that no progress was possible with these buffers, so it is not
        // fatal.
        return rc == Z_OK || rc == Z_BUF_ERROR ? CodecStep::Continue : CodecStep::Error;
      });
  inflateEnd(&z);
  return end;
}
