// The fuzz entry of the footprint library index.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a footprint library with the footprint index, loads
// every footprint twice (the same code both times), saves the library and
// saves the saved one again: 0 when the read of the bytes failed cleanly,
// or when the save reads back and the second save writes the same bytes.
int FPIndexFuzzOne(const std::uint8_t* data, std::size_t size);
