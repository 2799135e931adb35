#pragma once
// A mutation that knows the save-state encoding: it walks the atoms of a state and rewrites one
// integer's value or one length (of a sequence, map, byte string or new symbol), keeping every
// other byte. Byte-level mutations rarely survive the decoder's checks; these reach the checks of
// the loaded console and the code that runs it.
#include <cstddef>
#include <cstdint>

// Mutates data[0, size) in place, writing at most max_size bytes; returns the new size, or 0
// when the bytes hold no atom it can change.
size_t mutate_state_atom(uint8_t* data, size_t size, size_t max_size, unsigned seed);
