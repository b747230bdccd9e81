// The fuzz entry of the footprint editor's Import: any bytes as the
// footprint file imported over a footprint of a scratch library.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the bytes as a footprint file over the footprint TWO of a
// scratch library (answering Yes to the duplicate name): 0 when the
// library file still reads afterwards, with TWO read whole, and, when the
// import failed, is byte for byte the file it was.
int FPImportFuzzOne(const std::uint8_t* data, std::size_t size);
