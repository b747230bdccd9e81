// Small text helpers the item kinds share when they name themselves or
// show a length, and the string-table texts they show.
#pragma once

#include <string>

class PCBUnits;

// Appends text to what out holds, within room bytes (terminator included):
// cut to fit, nothing when out is full, not terminated within room, or
// missing.
void AppendText(char* out, int room, const char* text);

// The length in inches as text in units (null: the installed units), as
// the property pages and reports show it.
std::string LengthText(PCBUnits* units, double inches);

// The string-table text of id as a buffer of room bytes holds it: cut to
// room - 1 characters, empty when the id has no text.
std::string StringTableText(unsigned id, int room);
