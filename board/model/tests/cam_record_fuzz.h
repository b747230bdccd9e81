// The fuzz entry of the output settings' "*CAM" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the bytes as the lines after a "*CAM" line through the board file
// reader and writer (BoardFileFuzzOne): 0 when every read ran to its end,
// the writings settled, and the settings read hold only what the record
// can give: digits in 1..5, enumerations valid or 0, a symbol size above
// 0, no flag outside the fourteen and the full-circle arc flag set.
int CamRecordFuzzOne(const std::uint8_t* data, std::size_t size);
