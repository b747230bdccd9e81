// The fuzz entry of the drill tool definition file's import.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the bytes as a drill tool definition file: every tool read must
// have a positive T code and diameter, T codes and symbols no other tool
// has, and the import of the file cut after a line in its first half must
// give only tools the whole file gave, unchanged (what was read before a
// bad record or the end stays as it was read). 0 when that holds.
int DrillToolImportFuzzOne(const std::uint8_t* data, std::size_t size);
