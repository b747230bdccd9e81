// The suite's named colours: the thirty colour names that settings files,
// design files and the viewer's colour tables accept in place of three
// numbers, with their red, green and blue values.
#pragma once

// The values of a named colour (letter case ignored) and its name as the
// table writes it (tableName may be null); false when the text names no
// colour.
bool LookupSuiteColor(const char* text, int* red, int* green, int* blue, const char** tableName);

// The viewer's screen trace colours by default, trace_1 to trace_12: the
// colours the viewer gives its traces in turn, and the marker colours the
// schematic editor offers for them.
inline constexpr int kSuiteTraceColorCount = 12;
inline constexpr const char* kSuiteTraceColorDefaults[kSuiteTraceColorCount] = {
    "BRIGHTGREEN", "BRIGHTRED",  "BRIGHTBLUE", "BRIGHTYELLOW", "BRIGHTMAGENTA", "BRIGHTCYAN",
    "MUSTARD",     "PINK",       "LIGHTGREEN", "DARKPINK",     "LIGHTBLUE",     "PURPLE"};
