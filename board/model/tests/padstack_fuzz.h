// The fuzz entry of the "@padStack" record reader.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads every "@padStack" record of the bytes into a definition, writes it
// and reads the writing back: 0 when every read ran to its end and the
// second writing of each definition equals the first.
int PadstackFuzzOne(const std::uint8_t* data, std::size_t size);
