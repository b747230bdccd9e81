// The fuzz entry of what the symbol wizard reads from outside text: the
// block of a subcircuit in a model library file and the netlist library
// lines of the suite ini file. The first byte chooses; the rest is split at
// NUL bytes into lines (and, for the block, a subcircuit name first). No
// crash; the block lies in the file; every library line that was not a
// ".lib" line is kept in its place.
#pragma once

#include <cstddef>
#include <cstdint>

int SubcircuitBlockFuzzOne(const std::uint8_t* data, std::size_t size);
