// The fuzz entry of the "*padStacks" section reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every "*padStacks" section of the bytes into a table, writes the
// table as a section and reads the writing back: 0 when every read ran to
// its end and the second writing equals the first.
int PadstackSectionFuzzOne(const std::uint8_t* data, std::size_t size);
