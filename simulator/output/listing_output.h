// Print and plot listing driver.
//
// After each analysis (0 AC, 1 DC sweep, 2 transient, 3 noise) the analysis
// sequencing calls PrintPlotListing once for that kind. The analysis stored
// every output point in the run's .PRINT and .PLOT scratch files (records of
// output/output_points.h); this module reads them back group by group: each group of a
// .PRINT list becomes a table, each group of a .PLOT list a chart
// (output/plot_charts.h). It also runs the Fourier listing after a transient and
// closes the scratch files at the end of the analysis that owns them.
//
// The column table of the group in hand, the record length of the file
// being read and the options are module state (gListing), rebuilt for every
// group; the table and chart writers of output/print_tables.h and output/plot_charts.h
// read it.
#pragma once

#include <cstdio>

struct OutputItem;  // reader/output_requests.h

// Which list a group comes from.
enum ListingWhich : int { kListingPrint = 1, kListingPlot = 2 };

// Scale kinds of a column.
enum ListingScale : int { kScaleLinear = 1, kScaleLog = 2 };

// Columns of one group: index 0 is the x column, at most 8 value columns.
constexpr int kListingMaxColumns = 9;
constexpr int kListingMaxValueColumns = kListingMaxColumns - 1;

struct ListingColumn {
  int position = 0;            // in entries from the record's start (x is 0)
  int form = 0;                // AC and noise: 'R', 'I', 'M', 'P', 'D' or 'G'
  int scale = kScaleLinear;
  double low = -1e30;          // chart range (the variable's own or its running bounds)
  double high = 1e30;
  bool explicitRange = false;  // DC/transient charts: the range came from the statement
  double lastPhase = 0.0;      // group delay: the phase (degrees) at the previous record
};

struct ListingState {
  int kind = 0;                // analysis kind of the listing in hand
  int width = 80;              // option WIDTH: 80 or 132
  int numdgt = 4;              // option NUMDGT
  double tolerance = 1e-5;     // 10^-(NUMDGT+1)
  int columnCount = 1;         // x column included
  ListingColumn columns[kListingMaxColumns];
  int recordLength = 0;        // entries per record: 32-bit floats (DC, transient), float pairs (AC, noise)
  long printEnd = 0;           // bytes of records in the .PRINT scratch file
  long plotEnd = 0;            // bytes of records in the .PLOT scratch file
  char symbols[10] = " *+=$0<>?";  // plot symbols; column i uses symbols[i]
};
extern ListingState gListing;

// The whole listing of one analysis kind.
void PrintPlotListing(int kind);
// Every group of a list in turn (which: kListingPrint or kListingPlot).
void PrintPlotGroups(const OutputItem* list, int kind, int which);
// Heading, legend and column heading of one group, then its body.
void PrintPlotTable(const OutputItem* group, int kind, int which);
// Two blanks, the x label and the names of at most count variables of the
// group, each left aligned in NUMDGT + 8 characters; no line end.
void PrintColumnHeads(const OutputItem* group, int count, const char* label);
// AC and noise tables (which 1) and charts (which 2) from a scratch file.
void AcPrintPlot(int which, int kind, FILE* file);
// One pass over the AC records: pass 0 finds every column's range of its
// form value, pass 1 writes the table rows or chart lines.
void AcReadRows(int pass, int which, int kind, FILE* file);

// --- services of the table and chart writers ------------------------------------------

// Sets width, digits and tolerance from the options, and the symbols.
void ListingTakeOptions();
// The variable after the group that starts at `group` (null at the list's end).
const OutputItem* ListingGroupEnd(const OutputItem* group);
// Plot symbol of a variable of the group: the analog variables take the
// symbols of their columns, the digital variables those after the last
// analog column, in group order. The legend and the chart both use it.
char ListingSymbolOf(const OutputItem* group, const OutputItem* item);
// A number in the value field (NUMDGT + 8 characters).
void ListingWriteValue(double value);
// The node index of a digital variable in the temporary digital file.
int ListingDigitalIndex(const OutputItem* item);
// Bytes of records of the scratch file the group is read from.
long ListingRecordsEnd(FILE* file);

// Reads the record at the stream's position (recordLength entries of
// entryBytes each, ending at or before `end`) and gives the floats of the
// record. false at the end of the records or on a short read.
bool ListingReadRecord(FILE* file, long end, int entryBytes, float* floats);
