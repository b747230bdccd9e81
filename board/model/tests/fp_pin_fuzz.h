// The fuzz entry of the footprint editor pin's "@fpPin" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a file of "@fpPin" records, writes every pin read
// whole, reads that writing back and writes it again: 0 when both writings
// are equal.
int FPPinFuzzOne(const std::uint8_t* data, std::size_t size);
