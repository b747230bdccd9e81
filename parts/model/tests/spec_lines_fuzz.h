// The fuzz entry of the spec and trace line readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' lines, upper-cased as the part reader hands them on, into
// a test part: lines after one reading "*BEGINTRACE" go to the trace
// reader, the others to the spec reader. Then writes the blocks, reads the
// writing into a fresh part and writes again: 0 when both writings are
// equal and every curve and trace stays within its capacities.
int SpecLinesFuzzOne(const std::uint8_t* data, std::size_t size);
