// Footprint libraries for the board benchmarks: footprints named FP0,
// FP1, ..., each a two-row part of eight through pins (padstack PAD60,
// 0.1 apart, rows 0.3 apart) with its two template displays, a boundary
// rectangle and a centroid, as records in the library writer's form
// (about 640 bytes each).
#pragma once

#include <string>

// Pins of each footprint.
inline constexpr int kBenchFootprintPins = 8;

// The name of footprint i.
std::string BenchFootprintName(int i);
// Its "*footprint" record.
std::string BenchFootprintRecord(int i);
// The text of a ".flb" library of footprints 0 .. count-1 in index order.
std::string BenchFootprintLibrary(int count);
