// The fuzz entry of the area fill and area void readers.
#pragma once

#include <cstddef>
#include <cstdint>

// Reads the bytes' "@areaFill" and "*areaVoid" records (each with its
// "@seg" lines) over a layer table, writes what was read, reads the
// writing back and writes again: 0 when the second writing equals the
// first and every vertex walk answers one of its four results.
int AreaFillFuzzOne(const std::uint8_t* data, std::size_t size);
