// The fuzz entry of the drill tools' "*drill" record.
#pragma once

#include <cstddef>
#include <cstdint>

// Runs the bytes as "*drill" lines through the board file reader and
// writer (BoardFileFuzzOne): 0 when every read ran to its end, the
// writings settled, and the table read holds only tools a drill file can
// use: positive T codes and diameters, no T code or symbol twice, every
// tool with a symbol, feeds and speeds not below 0.
int DrillRecordFuzzOne(const std::uint8_t* data, std::size_t size);
