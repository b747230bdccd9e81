// The fuzz entry of the footprint editor pin's "@fpPin" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every line of the bytes as a pin record, writes each pin read
// whole, reads the writing back and writes again: 0 when the two writings
// are the same.
int FPPinFuzzOne(const std::uint8_t* data, std::size_t size);
