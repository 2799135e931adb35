#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/entry_stream.h"

// What one call into a streaming decompressor reported.
enum class CodecStep { Continue, StreamEnd, Error };

// Feeds a library decompressor chunk by chunk and collects its output. The step takes the
// pending input and an output window, advances both, and is told when no more input follows:
//   CodecStep step(const uint8_t*& in, size_t& in_left, uint8_t* out, size_t& out_left,
//                   bool input_done)
// `pending` is input already taken from the chunks (the rest of a chunk a header was read from).
template <class Step>
DecodeEnd drive_decoder(ChunkInput& input, OutputBuffer& output, Step step,
                        std::span<const uint8_t> pending = {}) {
  std::vector<uint8_t> scratch(size_t{1} << 16);
  const uint8_t* in = pending.data();
  size_t in_left = pending.size();
  for (;;) {
    if (in_left == 0 && !input.at_end()) {
      auto chunk = input.next();
      in = chunk.data();
      in_left = chunk.size();
    }
    const size_t in_before = in_left;
    size_t out_left = scratch.size();
    CodecStep r = step(in, in_left, scratch.data(), out_left, in_left == 0 && input.at_end());
    const size_t produced = scratch.size() - out_left;
    if (!output.append(std::span<const uint8_t>(scratch.data(), produced))) {
      return DecodeEnd::TooLarge;
    }
    if (r == CodecStep::StreamEnd) return DecodeEnd::Finished;
    if (r == CodecStep::Error) return DecodeEnd::Damaged;
    // No progress with nothing more to give: the stream was cut short.
    bool stalled = produced == 0 && in_left == in_before;
    if (stalled && (in_left > 0 || input.at_end())) return DecodeEnd::Damaged;
  }
}
