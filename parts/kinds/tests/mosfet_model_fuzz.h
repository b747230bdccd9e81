// The fuzz entry of a power MOSFET part's stored-text reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a MOSFET part's stored text, writes it, reads the
// writing into a fresh part and writes again: 0 when both readings ran to
// the end of their texts and, when the first writing holds its model
// statement, the two writings are equal.
int MosfetModelFuzzOne(const std::uint8_t* data, std::size_t size);
