// The fuzz entry of the footprint record reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads the bytes as the one footprint of a library (its record at the
// start), writes it, reads the writing back and writes it again: 0 when
// both writings are equal.
int FootprintFuzzOne(const std::uint8_t* data, std::size_t size);
