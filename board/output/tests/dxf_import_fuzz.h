// The fuzz entry of the DXF import: the group reader, the section readers
// and the build loop.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes as a DXF drawing, collects its layer names, assigns every
// one to a graphics layer of a fresh board and builds the drawing into it:
// 0 when the board holds exactly the items the build says it made, each
// stamped with the new edit level (none and no step when it made none).
int DxfImportFuzzOne(const std::uint8_t* data, std::size_t size);
