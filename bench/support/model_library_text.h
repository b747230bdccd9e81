// A generated simulation model library as the model editor writes one:
// subcircuits behind "*DEVICE=" comments and "*$" separators, and .MODEL
// definitions with continuation lines.
#pragma once

#include <string>

// At least bytes bytes of library text; *count gets the number of parts
// (PART0, PART1, ...; the even ones subcircuits, the odd ones models).
std::string GeneratedModelLibraryText(long bytes, int* count);
