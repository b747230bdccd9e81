// The fuzz entry of the "options" line's reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every "options" line of the bytes into one record (other lines
// skipped), writes it and reads the writing back twice: 0 when every read
// ran to its end, the record kept its bounds and the second writing equals
// the third.
int OptionsFuzzOne(const std::uint8_t* data, std::size_t size);
