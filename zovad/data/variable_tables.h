// The document's flat tables of the analog and digital variables of its
// loaded sections (names with aliases, value holders, event lists), built
// when sections are loaded or appended and released with them, and the
// growth of the first section while the simulator still writes its file.
#pragma once

#include <cstdint>

class DUzavuZer;
struct DataSection;

// Rebuilds the tables from section first on (0: from scratch). False when a
// name list could not be read ("Invalid zovad data file format" shown).
bool VariableTablesBuild(DUzavuZer& document, int first);
// Reads the analog or digital name lists of the section: 1, or 0 when a
// request failed or a name is empty.
int VariableNamesRead(DataSection& section, bool digital);
// Recomputes maxPoints, loads the x values of every section from first on
// and raises the live-update progress. 1, or 0 when the x values could not
// be read.
int AnalogPointsUpdate(DUzavuZer& document, int first);
// Gives every digital column of the sections from first on an empty event
// list. 1.
int DigitalListsInit(DUzavuZer& document, int first);
// Drops one use of every section; frees what no load uses any more, the
// merged x values and both tables.
void VariableTablesRelease(DUzavuZer& document);

// Raises the followed file's live-update progress to the percentage of the
// sweep range that x reaches in the document's first section; never lowers it.
void AutoUpdateProgressRaise(DUzavuZer& document, double x);
// Reads the section's digital rows from the last one read up to rows into
// the event lists of its columns: 0, -1 when memory runs out, -2 when a read
// fails.
int DigitalRowsRead(DUzavuZer& document, DataSection& section, std::int32_t rows);

// While the simulator writes the first section: with grow, reads its new
// rows (analog and digital); then rebuilds the merged x values. *oldRows and
// *newRows are the analog row counts before and after, *reallocated whether
// the x values grew. 0, -1 when memory runs out, -2 when a read failed.
int DataGrow(DUzavuZer& document, bool grow, std::int32_t* oldRows, std::int32_t* newRows, bool* reallocated);
