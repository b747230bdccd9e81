// The fuzz entry of the voltage regulator's stored-text reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a regulator part's text, writes it, reads that back
// into a second part and writes again, and once more into a third: 0 when
// the reader reached the end each time and the second and third writings
// agree (the first may differ: the stored form keeps 3 digits).
int VregFuzzOne(const std::uint8_t* data, std::size_t size);
