// Listing sections that describe the circuit as read: the
// element summary (option LIST) and the element node table (option NODE).
// Both only read the circuit database; the circuit checks call them once the
// nodes are numbered (node table) and the models are checked (summary).
#pragma once

#include <cstdint>
#include <string>

struct DeviceRec;
struct ModelRec;
struct ParamValue;

// --- element summary -----------------------------------------------------------
// Writes the "CIRCUIT ELEMENT SUMMARY" section: one table per device kind
// that has devices, each written by its kind's row (elementSummary, in the
// order of elementSummaryOrder), and the digital primitives' table.
void ElementSummary();

// What the kinds' tables share:
// Starts a table: its title and its column heading.
void SummaryTableHead(const char* title, const char* heading);
// One value in a 10-character value field (10 blanks for a value that was
// not given).
void SummaryValue(double value);
// The name of the model a device's line names (null: none).
const char* SummaryModelName(const DeviceRec* device);
// That model of the kind of letter letter (null: none, or no such model).
ModelRec* SummaryModel(int letter, const DeviceRec* device);
// A model parameter by name (0 when the model has no such parameter).
double SummaryModelParam(const ModelRec* model, const char* name);
// The name of an analog node, copied (NodeName hands names out of a ring).
std::string SummaryNodeName(long number);
// The capacitors' and inductors' table: its head with the title, and one
// device's row (nodes, value, initial condition, its model's TC1 and TC2).
void SummaryReactiveHead(const char* title);
void SummaryReactiveRow(int letter, const DeviceRec* device, const std::int32_t* nodes, double value, double ic);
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
