// The fuzz entry of the keep-in and keep-out readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "*keepIn" and "*keepOut" records (each with its "@seg"
// lines, the items made by the board file's maker) over a layer table,
// asks each kept item for its walk, rule box, rule shape and autorouter
// keep-out, writes what was read, reads the writing back and writes again:
// 0 when the second writing equals the first and every walk answers one of
// its four results.
int KeepAreaFuzzOne(const std::uint8_t* data, std::size_t size);
