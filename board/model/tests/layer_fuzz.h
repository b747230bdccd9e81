// The fuzz entry of the layer sections' reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as "*Layers" sections into a board table and a footprint
// table, writes each and reads the writing back: 0 when every read ran to
// its end, the tables stayed whole (a current layer and pair of their own)
// and the second writing equals the third.
int LayerFuzzOne(const std::uint8_t* data, std::size_t size);
