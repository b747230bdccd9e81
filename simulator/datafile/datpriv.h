// Internals shared by the data-file layer's own sources: positioned writes
// over the page cache, and the two request branches (binary chunk writers,
// text line writers) that DatRequest dispatches to.
#pragma once

#include <cstdint>

#include "simulator/datafile/datfile.h"

// Writes count bytes at file position pos (the current position moves past
// them).
int DatWriteAt(DatFile* file, DatPos pos, const void* bytes, int count, int hint);
// True when bytes more can be appended at the file's end within its size
// limit; otherwise marks the file full and answers false, so that a chunk is
// either written whole or not begun.
bool DatRoomFor(DatFile* file, DatPos bytes);
// Writes a 32-bit word little-endian at pos.
int DatWriteWordAt(DatFile* file, DatPos pos, std::uint32_t value, int hint);

// The request branches; the kind is already known to be 1..10 and the file
// to be open for writing.
int DatBinaryRequest(DatRequestBlock* request, DatFile* file);
int DatTextRequest(DatRequestBlock* request, DatFile* file);

// Writes a number as the text form writes numbers ("1.5000E-09": no sign for
// positive values, "-" only before a negative exponent, two exponent digits;
// magnitudes above 1E30 clamp to 1E30, below 1E-30 become 0) with the given
// count of fraction digits (0..10). out must hold at least 24 characters.
// Answers out.
char* DatFormatNumber(double value, int fractionDigits, char* out);

// Frees the reading side's state of a file (null is fine).
void DataReadStateFree(DataReadState* state);
