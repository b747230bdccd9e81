// The fuzz entry of the fix-footprint action text.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes (up to the first zero byte) as the words after "fixFP":
// an answer of 1 gives a kind of 1 to 5 and a name of at most 1023
// characters. Then the bytes, split at their first two line feeds into a
// path, a kind digit and a name, are written as an action text and read
// back: whenever the text could be written, the same board path, kind and
// name come back. 0 when all held.
int FixFootprintFuzzOne(const std::uint8_t* data, std::size_t size);
