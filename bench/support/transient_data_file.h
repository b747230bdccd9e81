// The data file the data-file benchmarks write and read: one transient
// section of `variables` node voltages by `points` time points, written
// through the writer's requests as the simulator's output code sends them
// (per point one sweep request and one request with the row's values).
#pragma once

#include <string>

// Writes the file at path; answers its size in bytes, or -1 on a failure.
// The header's end of the sweep is endSweep seconds (at or below 0: the
// last point's time); files written for one run with the same end time
// differ only in their rows and counts, as a file does while it grows.
long WriteBenchTransient(const std::string& path, int variables, int points, double endSweep = 0);
