// The fuzz entry of the drawing model's readers: bitmap and metafile
// pictures, key lists and d_info records from arbitrary bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads the bytes as a bitmap file and as a metafile picture (and draws
// and copies what loads), reads them
// as a key list and as a d_info record. Must never crash or read past the
// input.
void RenderFuzzOne(const std::uint8_t* data, std::size_t size);
