// The fuzz entry of the minimums' "*DRC" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the bytes as the lines of a "*DRC" record (the keyword put before
// the first) through the board file reader and writer (BoardFileFuzzOne):
// 0 when every read ran to its end, the writings settled, and the
// minimums read are none of them negative.
int DrcRecordFuzzOne(const std::uint8_t* data, std::size_t size);
