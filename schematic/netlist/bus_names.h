// Signal names that stand for several signals at once: wire labels, bus
// labels and pin names such as "D[0:7]", "A,B,CLK" or "D[0-3,8]". These
// small pure functions count the signals of a name, spell the n-th one, find
// a signal's position in a bus name, test that one bus name covers another,
// check net names and build the names of global ('*') pins.
//
// A name is one or more comma-separated parts; a part is a base name,
// optionally followed by a bracketed list of indices and ranges (a-b, a:b or
// a..b, upwards or downwards). The n-th signal of an indexed part is written
// base[i].
#pragma once

// The number of signals name stands for; 0 for a missing, empty or
// malformed name.
int CountSignalsInName(const char* name);
// The n-th signal (from 0) of name into buffer (size bytes); buffer, or null
// when n is out of range, the name is malformed or the buffer is too small.
char* GetSignalInName(const char* name, int n, char* buffer, int size);
// The position (from 0) of signal among busName's signals, or -1.
int FindSignalInName(const char* busName, const char* signal);
// 1 when every signal of other is among busName's signals, else 0.
int BusContainsAll(const char* busName, const char* other);
// 0 when two single signal names are the same (without case; base[3] and
// base3 are the same name).
int CompareSignalNames(const char* a, const char* b);
// Copies name up to its first '[' (at most n characters and a terminator);
// answers buffer, or null when either pointer is missing.
char* CopyBaseName(const char* name, char* buffer, int n);

// 0, or 1208 (white space), 1210 (odd number of overbar markers '\\'),
// 1209 (brackets that do not pair up).
int CheckNetName(const char* name);

// The name starts with '*' (a global pin that takes the width of what it
// meets). The safe form answers false for null.
bool IsStarName(const char* name);
bool IsStarNameSafe(const char* name);

// For a pattern beginning with '*': the rest of the pattern, "0" appended
// when it does not end in a digit, its trailing number advanced count times
// (*N, 3 -> N3; *R9, 2 -> R11). Answers buffer, or null when the pattern
// does not begin with '*' or the result does not fit size bytes.
char* MakeIndexedName(const char* pattern, int count, char* buffer, int size);
