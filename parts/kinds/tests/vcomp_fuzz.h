// The fuzz entry of the voltage comparator's stored-text reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the bytes (up to a first NUL) as a comparator part's text: reads it,
// writes it, reads that writing into a second part and writes again, then
// into a third. 0 when every read got to its end and the second and third
// writings are the same text (the first may differ from the bytes: the
// parameter block keeps 3 digits).
int VcompFuzzOne(const std::uint8_t* data, std::size_t size);
