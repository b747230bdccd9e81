// The fuzz entry of an IGBT part's stored-text reader and its extraction.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the bytes (up to a first NUL) as an IGBT part's text: reads it,
// writes it, reads that writing into a second part and writes again; then
// extracts the second part. 0 when every read got to its end, the two
// writings agree and the extraction left every parameter with bounds that
// are numbers a number within them.
int IgbtFuzzOne(const std::uint8_t* data, std::size_t size);
