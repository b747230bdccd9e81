// The fuzz entry of the hole record reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every "*hole" and "hole" line of the bytes as a hole of a board
// with the default layers, writes each hole read and reads the writing
// back: 0 when the second writing of each equals the first.
int HoleFuzzOne(const std::uint8_t* data, std::size_t size);
