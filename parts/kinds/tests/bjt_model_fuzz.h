// The fuzz entry of a bipolar part's stored-text reader and model equations.
#pragma once

#include <cstddef>
#include <cstdint>

// Takes the bytes (up to a first NUL) as a bipolar part's text: reads it,
// draws the eight model traces from what was read, writes it, reads that
// writing into a second part and writes again. 0 when every read got to its
// end, every trace value is a number within +-1e30, and the two writings
// agree.
int BjtModelFuzzOne(const std::uint8_t* data, std::size_t size);
