// The fuzz entry of the design settings' sub-record readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as the sub-records of an "*Environment" block (the
// "selFilter" line, "@snapGrids", "@traceStyles", "@graphicStyles" and
// "@textStyles"; other lines skipped), writes them and reads the writing
// back twice: 0 when every read ran to its end, every list and value kept
// its bounds, and the second writing equals the third.
int EnvironmentFuzzOne(const std::uint8_t* data, std::size_t size);
