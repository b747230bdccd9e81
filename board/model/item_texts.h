// Small text helpers the item kinds share when they name themselves or
// show a length.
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
