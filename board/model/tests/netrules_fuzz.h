// The fuzz entry of the "*netrules" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "*netrules" records (other lines skipped) into one rule
// set, writes it and reads the writing back twice: 0 when every read ran to
// its end, the classes and rules kept their bounds and the second writing
// equals the third.
int NetRulesFuzzOne(const std::uint8_t* data, std::size_t size);
