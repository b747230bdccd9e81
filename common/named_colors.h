// The suite's named colours: the thirty colour names that settings files,
// design files and the viewer's colour tables accept in place of three
// numbers, with their red, green and blue values.
#pragma once

// The values of a named colour (letter case ignored) and its name as the
// table writes it (tableName may be null); false when the text names no
// colour.
bool LookupSuiteColor(const char* text, int* red, int* green, int* blue, const char** tableName);
