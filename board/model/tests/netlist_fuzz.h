// The fuzz entry of the native netlist loader.
#pragma once

#include <cstddef>
#include <cstdint>

// Loads the bytes as a netlist into a fresh board and writes the board:
// 0 when the load answered one of its results, every component it kept is
// bound, and the board wrote, read back into another board and wrote the
// same again.
int NetlistFuzzOne(const std::uint8_t* data, std::size_t size);
