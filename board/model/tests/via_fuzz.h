// The fuzz entry of the via's "@via" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "@via" lines through a net's via list over a board
// design, writes what was kept and reads the writing back: 0 when every
// kept via has both layers in the table and a padstack the design's
// registry names, and the second writing equals the first.
int ViaFuzzOne(const std::uint8_t* data, std::size_t size);
