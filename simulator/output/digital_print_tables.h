// Digital change-format print tables.
//
// A .PRINT/DGTLCHG statement asks for a table of logic states: every digital
// variable is one character wide, the names stand vertically above their
// columns, and a row is written only at the times when some state of the
// group changes. The states come from the run's temporary digital file
// (digital/data_stream.h writes it, output/print_tables.h reads its records). The print and plot
// listing driver (output/listing_output.h) calls DigitalPrintTables before the analog
// tables of the same analysis.
#pragma once

#include <cstdio>

struct OutputItem;  // reader/output_requests.h

// One table per group of the digital .PRINT list of an analysis kind.
void DigitalPrintTables(const OutputItem* list, int kind);
// The vertical column heading: `height` lines, the names bottom aligned,
// the x label on the last line in the value field.
void DigitalPrintHeads(const OutputItem* group, const char* label, int height);
// The rows of one group from the temporary digital file (null: only the
// blank lines that open the body are written).
void DigitalPrintRows(const OutputItem* group, std::FILE* digitalFile);
