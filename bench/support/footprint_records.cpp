/*
 * Builds footprint library text in memory: each record is made whole first, so that its measured
 * size and running offset can go into the index placed ahead of the bodies.
 */
#include "bench/support/footprint_records.h"

#include <cstdio>

std::string BenchFootprintName(int i) { return "FP" + std::to_string(i); }

std::string BenchFootprintRecord(int i) {
  char line[160];
  std::string text = "*footprint " + BenchFootprintName(i) + " " + std::to_string(kBenchFootprintPins) + " THRU\n";
  text += "@refdes 8\ndisplay  [SilkTop] SilkTop 0.15 0.4 0 0 0.0625 0.008 1 1 0.5\n";
  text += "@comptype 16\ndisplay  [AssyDrwTop] AssemblyTop 0.15 0.15 0 0 0.0625 0.008 1 1 0.5\n";
  text += "@graphics\n";
  text += "line [BoundaryTop] -0.05 -0.05 0.35 -0.05 0 0\nline [BoundaryTop] 0.35 -0.05 0.35 0.35 0 0\n";
  text += "line [BoundaryTop] 0.35 0.35 -0.05 0.35 0 0\nline [BoundaryTop] -0.05 0.35 -0.05 -0.05 0 0\n";
  text += "centroid [BoundaryTop] 0.15 0.15\n@pins\n";
  for (int p = 0; p < kBenchFootprintPins; ++p) {
    // Numbering runs along the lower row and back along the upper one: pins 1 to 4 take columns 0
    // to 3, pins 5 to 8 columns 3 to 0, so pin 8 sits above pin 1.
    const int column = p < kBenchFootprintPins / 2 ? p : kBenchFootprintPins - 1 - p;
    std::snprintf(line, sizeof line, "pin %d %g %g 0 PAD60 thru\n", p + 1, 0.1 * column,
                  p < kBenchFootprintPins / 2 ? 0.0 : 0.3);
    text += line;
  }
  return text;
}

std::string BenchFootprintLibrary(int count) {
  std::string index, bodies;
  for (int i = 0; i < count; ++i) {
    const std::string body = BenchFootprintRecord(i);
    // Taken before the body is appended, so bodies.size() is still this record's start, counted
    // from the end of the index.
    index += "symloc " + BenchFootprintName(i) + " " + std::to_string(bodies.size()) + " " +
             std::to_string(body.size()) + " " + std::to_string(kBenchFootprintPins) + " THRU\n";
    bodies += body;
  }
  return "*version 8.0 0\n@index\n" + index + bodies;
}
