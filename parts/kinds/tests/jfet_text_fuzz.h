// The fuzz entry of a JFET part's stored-text reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a JFET part's stored text, writes the part, reads the
// writing into a fresh JFET and writes again: 0 when the second reading ran
// to the end of its text and, for a first reading that did, the two
// writings are equal.
int JfetTextFuzzOne(const std::uint8_t* data, std::size_t size);
