// The fuzz entry of the "@rule" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "@rule" records (other lines skipped), writes them and
// reads the writing back twice: 0 when every read ran to its end, every
// rule kept its bounds and the second writing equals the third.
int RuleFuzzOne(const std::uint8_t* data, std::size_t size);
