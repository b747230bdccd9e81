// The fuzz entry of the aperture definitions' "*aperture" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the bytes as lines after the header of a board file through the
// board file reader and writer (BoardFileFuzzOne): 0 when every read ran
// to its end, the writings settled, and the definitions read hold only
// what the list can: D codes non-zero, unique and ascending, usages in
// 0..3 and shapes in 0..4, each definition statement either empty (no
// shape) or ending in a line end.
int ApertureRecordFuzzOne(const std::uint8_t* data, std::size_t size);
