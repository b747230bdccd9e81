// The fuzz entry of the job file's import.
#pragma once

#include <cstddef>
#include <cstdint>

// Imports the bytes as a job file twice into one list: every job of the
// list must have a name no other job has; the first import's jobs must all
// stay (unmarked, in their order) when the second one runs, and the second
// one's jobs be the marked ones, as many as the first import gave. 0 when
// that holds.
int JobImportFuzzOne(const std::uint8_t* data, std::size_t size);
