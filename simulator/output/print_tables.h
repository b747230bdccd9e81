// .PRINT tables of DC sweeps and transients.
//
// A DC table has one row per stored point. A transient table has its rows
// at the print times (print start, then every print step), each value
// interpolated linearly between the stored points around it, and one more
// row for the last stored point when the final time is no print time. The
// states of digital variables come from the temporary digital file. The
// row walker here serves the transient charts too (output/plot_charts.h).
#pragma once

#include <cstdio>
#include <vector>

struct OutputItem;  // reader/output_requests.h

// Digital states (DigitalStateChar).
enum DigitalListingState : int {
  kDigState0 = 0,
  kDigState1 = 1,
  kDigStateX = 2,
  kDigStateR = 3,
  kDigStateF = 4,
  kDigStateZ = 5,
};

// Rows of a DC or transient table of the group, from the .PRINT scratch
// file and (for digital variables, may be null) the temporary digital file.
void PrintTable(const OutputItem* group, int kind, FILE* printFile, FILE* digitalFile);

// The row at the next print time *nextPrint between the previous and the
// current stored row (count values each, x first): out[0] = *nextPrint, the
// values interpolated; *nextPrint advances by printStep. false (no row)
// when both stored rows have the same x.
bool InterpolateRow(double* out, const double* previous, const double* current, int count, double* nextPrint,
                    double tolerance, double printStep);

// One record of the temporary digital file: a 32-bit float time, a 16-bit
// entry count and that many 4-byte entries {strength, level, 16-bit node
// index}. Returns 1 when the position is at or beyond end (nothing read, or
// a record cut short); otherwise stores the time and, for every entry whose
// node index equals the low 16 bits of wanted[i], the level into states[i]
// (level 2 at strength 0 is stored as 5, Z), and returns 0. entries is the
// entry buffer; it grows to the record's count.
int ReadDigitalChange(FILE* file, long end, double* time, int count, const int* wanted, int* states,
                      std::vector<unsigned char>* entries);

// The character of a state: 0 '0', 1 '1', 2 'X', 3 'R', 4 'F', 5 'Z', else
// '?' (only the low 3 bits count).
void DigitalStateChar(int state, char* out);

// Walks the records of a DC or transient scratch file for the group in hand
// (gListing's column table) and hands on every row: DC, one per record;
// transient, one per print time and one for a last stored point beyond the
// last print time. row[0] is x, row[1..] the analog column values; states
// holds one state per digital variable (nodes[]).
class ListingRowSink {
 public:
  virtual void Row(const double* row, const int* states) = 0;

 protected:
  ~ListingRowSink() = default;
};
void ListingWalkRows(int kind, FILE* file, long end, FILE* digitalFile, const std::vector<int>& nodes,
                     ListingRowSink* sink, const char* memoryMessage);
