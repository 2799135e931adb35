#include <zstd.h>

#include "image/codec_driver.h"
#include "image/codecs.h"

DecodeEnd decode_zstd(ChunkInput& input, OutputBuffer& output) {
  ZSTD_DStream* ds = ZSTD_createDStream();
  if (ds == nullptr) return DecodeEnd::Damaged;
  // A frame may ask for a window of up to 2 GiB; 128 MiB is more than any entry we accept.
  ZSTD_DCtx_setParameter(ds, ZSTD_d_windowLogMax, 27);
  DecodeEnd end = drive_decoder(
      input, output,
      [ds, &input](const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left, bool) {
        ZSTD_inBuffer ib{in, in_left, 0};
        ZSTD_outBuffer ob{out, out_left, 0};
        size_t rc = ZSTD_decompressStream(ds, &ob, &ib);
        in += ib.pos;
        in_left -= ib.pos;
        out_left -= ob.pos;
        if (ZSTD_isError(rc)) return CodecStep::Error;
        // 0: a frame is complete and flushed; an entry may hold several frames in a row.
        bool no_more = in_left == 0 && input.at_end();
        return rc == 0 && no_more ? CodecStep::StreamEnd : CodecStep::Continue;
      });
  ZSTD_freeDStream(ds);
  return end;
}
