// The data file the data-file benchmarks write and read: one transient
// section of `variables` node voltages by `points` time points, written
// through the writer's requests as the simulator's output code sends them
// (per point one sweep request and one request with the row's values).
#pragma once

#include <string>

// Writes the file at path; answers its size in bytes, or -1 on a failure.
long WriteBenchTransient(const std::string& path, int variables, int points);
