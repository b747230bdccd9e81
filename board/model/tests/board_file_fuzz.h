// The fuzz entry of the board file reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a whole board file, writes the board, reads that
// writing into a new board and writes it, twice: 0 when every read ran to
// its end and the last two writings are equal.
int BoardFileFuzzOne(const std::uint8_t* data, std::size_t size);
