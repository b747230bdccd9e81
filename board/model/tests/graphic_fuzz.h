// The fuzz entry of the free graphics' records ("*line", "*arc", "*oblong",
// "*rect" with their attribute lines).
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' graphic records over a board layer table, writes what
// was kept and reads the writing back twice: 0 when every kept graphic has
// a layer of the table, each reading keeps as many and the third writing
// equals the second.
int GraphicFuzzOne(const std::uint8_t* data, std::size_t size);
