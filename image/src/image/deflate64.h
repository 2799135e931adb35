#pragma once
#include "image/entry_stream.h"

// Inflates an Enhanced Deflate (Deflate64) stream: Deflate with a 64 KiB window, where length
// code 285 carries 16 extra bits over a base of 3 and distance codes 30 and 31 (14 extra bits
// each) reach back to 65,536 bytes. The output buffer itself serves as the window.
DecodeEnd inflate_deflate64(ChunkInput& input, OutputBuffer& output);
