// Listing sections that describe the circuit as read: the
// element summary (option LIST) and the element node table (option NODE).
// Both only read the circuit database; the circuit checks call them once the
// nodes are numbered (node table) and the models are checked (summary).
#pragma once

#include <cstdint>

struct DeviceRec;
struct ParamValue;

// --- element summary -----------------------------------------------------------
// Writes the "CIRCUIT ELEMENT SUMMARY" section: one table per device kind
// that has devices (analog kinds only; digital devices are not listed).
void ElementSummary();
// Starts a row: the device name, then |n| node names from `nodes`; n > 0
// adds the model column (blanks when the device has no model), n < 0 leaves
// it out, n = 0 writes the name alone.
void SummaryNameNodes(const DeviceRec* device, const std::int32_t* nodes, int n);
// count values in 10-character value fields (10 blanks for a value that was
// not given).
void SummaryValues(const double* values, int count);
// The values of count consecutive parameter cells in value fields.
void SummaryParams(const ParamValue* first, int count);

// --- element node table ----------------------------------------------------------
// Writes the "ELEMENT NODE TABLE" section (nothing when ground is the only
// node). 0, or 1 after an internal inconsistency of the circuit database.
int ElementNodeTable();

// Device names sorted shortest first, equal lengths without regard to case,
// equal names in insertion order.
struct NameListEntry {
  NameListEntry* next;
  const char* name;  // not owned
};
// <0 when a sorts before b, 0 when equal, >0 after.
int NameListCompare(const char* a, const char* b);
// Inserts the name in order; false when no memory was left (list unchanged).
bool NameListInsert(NameListEntry** list, const char* name);
void NameListFree(NameListEntry** list);
