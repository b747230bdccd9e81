// The fuzz entry of the footprint editor pin's "@fpPin" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "@fpPin" records, writes each pin read and reads the
// writing back: 0 when it writes the same again.
int FPPinFuzzOne(const std::uint8_t* data, std::size_t size);
