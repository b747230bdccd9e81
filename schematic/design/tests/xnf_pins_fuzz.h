// The fuzz entry of the reader of an XNF file's external pins: any text
// gives a list (or none) of upper-case names with a type letter 'i', 'o' or
// 'b', at most one per EXT line.
#pragma once

#include <cstddef>
#include <cstdint>

int XnfPinsFuzzOne(const std::uint8_t* data, std::size_t size);
