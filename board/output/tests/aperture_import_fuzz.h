// The fuzz entry of the aperture definition file's import.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the bytes as an aperture definition file: the definitions read
// must be in strictly ascending D code order without D code 0, and the
// import of the file cut after a line in its first half must give only
// definitions the whole file gave, unchanged (what was read before a bad
// record or the end stays as it was read). 0 when that holds.
int ApertureImportFuzzOne(const std::uint8_t* data, std::size_t size);
