// The fuzz entry of the part cross-reference file's reader: any text loads
// (or stops at a malformed line) without reading outside its lines, and
// what was loaded, written back, loads again as the same entries.
#pragma once

#include <cstddef>
#include <cstdint>

int XrefFuzzOne(const std::uint8_t* data, std::size_t size);
