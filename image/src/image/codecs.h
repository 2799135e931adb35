#pragma once
#include <cstdint>

#include "image/entry_stream.h"

// One decoder per compression method, each reading an entry's compressed bytes to the end of
// its stream. Deflate64 has its own file (deflate64.h).
DecodeEnd copy_stored(ChunkInput& input, OutputBuffer& output);
DecodeEnd inflate_deflate(ChunkInput& input, OutputBuffer& output);
DecodeEnd decode_bzip2(ChunkInput& input, OutputBuffer& output);
// An entry's LZMA data: a 4-byte header (version, properties size), the properties, then a raw
// LZMA1 stream. Without an end marker the stream stops at the entry's uncompressed size.
DecodeEnd decode_lzma(ChunkInput& input, OutputBuffer& output, uint64_t uncompressed_size,
                      bool has_end_marker);
DecodeEnd decode_xz(ChunkInput& input, OutputBuffer& output);
DecodeEnd decode_zstd(ChunkInput& input, OutputBuffer& output);
