// The fuzz entry of the padstack library reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a padstack library, writes what it read as a library
// and reads that back: 0 when the second writing equals the first.
int PadstackLibraryFuzzOne(const std::uint8_t* data, std::size_t size);
