// The fuzz entry of the net's "*net" reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "*net" records over a test design whose components
// U1..U3 have pins, writes the nets that were kept, reads the writing back
// over fresh pins and writes again: 0 when every kept connection names two
// pins of the design and the second writing equals the first.
int NetFuzzOne(const std::uint8_t* data, std::size_t size);
