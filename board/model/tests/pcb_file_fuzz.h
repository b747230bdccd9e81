// The fuzz entry of the board file holder's import.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the bytes as a file into a new board: 0 when the answer agrees
// with what was made (805 and 1021 make nothing; an outline's 0 made only
// outline graphics, at least one, all in one edit step).
int PcbFileImportFuzzOne(const std::uint8_t* data, std::size_t size);
