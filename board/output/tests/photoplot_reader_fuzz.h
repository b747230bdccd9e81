// The fuzz entry of the photoplot reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a photoplot file onto a layer of a board whose
// aperture table holds a round and a square aperture; every item made must
// be one of the four graphic kinds, on that layer, with finite numbers and
// sizes that are not negative. 0 when that holds.
int PhotoplotReaderFuzzOne(const std::uint8_t* data, std::size_t size);
