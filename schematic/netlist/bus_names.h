// Signal names of wires, buses, ports and pins, with the small name, file
// name, size and dialog message helpers that stand beside them. A name may stand for several
// signals: comma-separated parts, each a base name optionally followed by an
// index list in brackets whose items are single indexes or ranges written
// a-b, a:b or a..b (upwards or downwards). "D[0-3,8],CLK" is D[0] D[1] D[2]
// D[3] D[8] CLK. A leading '*' marks a global pin that takes the width of
// what it meets. All functions are pure apart from the two warning boxes
// named below; malformed names are never an error of their own: the callers
// decide what a count of 0, a missing signal or a position of -1 means.
#pragma once

#include "platform/window/wintypes_ui.h"

// The number of signals the name stands for; 0 for a missing, empty or
// malformed name. An index repeated within one part warns
// "signal multiply specified in name: " with the name and counts 0.
int CountSignalsInName(const char* name);

// The n-th signal (from 0) written into buffer (an indexed member as
// base[index]); returns buffer, or null when n is negative, past the last
// signal, or the name is malformed. A result that does not fit warns
// "Name too long: " and answers null.
char* GetSignalInName(const char* name, int n, char* buffer, int size);

// The position (from 0) of a single signal among the signals of busName
// (D3 and D[3] are the same signal); -1 when it is not there, either name is
// missing or empty, or signal does not stand for exactly one signal.
int FindSignalInName(const char* busName, const char* signal);

// 1 when every signal of other is among those of busName, else 0.
int BusContainsAll(const char* busName, const char* other);

// 0 when two single signal names are the same, ignoring case and reading
// base[digits] as basedigits; otherwise non-zero.
int CompareSignalNames(const char* a, const char* b);

// Copies name up to its first '[' (at most n characters, then a
// terminator); answers buffer, or null when either pointer is missing.
char* CopyBaseName(const char* name, char* buffer, int n);

// 0, or the message id of what is wrong with a net name: 1208 white space,
// 1210 an odd number of overbar marks ('\'), 1209 brackets that do not pair.
int CheckNetName(const char* name);
// 0, 1213 for an empty (or missing) name, 1212 when it holds white space.
int CheckSymbolName(const char* name);

// The name starts with '*' (a global pin). The first form needs a name.
bool IsStarName(const char* name);
bool IsStarNameSafe(const char* name);

// A file name (not empty, not a '*' primitive) whose extension is that of
// the logic description files (setting DSLEXT, default ".dsl"), without
// regard to case.
bool HasDslExtension(const char* name);
// For a pattern beginning with '*': the rest of the pattern, "0" appended
// when it does not end in a digit, its trailing number advanced count times
// (*N, 3 -> N3; *R9, 2 -> R11). Returns buffer, or null when the pattern does
// not begin with '*' or the result does not fit in size.
char* MakeIndexedName(const char* pattern, int count, char* buffer, int size);

// The name with every character that is not a letter or a digit replaced
// by '_', into buffer (size bytes, cut to fit); null for a missing or empty
// name.
char* MakeIdentifier(const char* name, char* buffer, int size);
// The template read up to its end or its first white space: '^' gives the
// prefix, "@refdes" (any case) the reference designator, any other '@' is
// dropped. "??" without a template or designator. Cut to size; answers
// buffer.
char* ExpandRefdesTemplate(const char* prefix, const char* templateText, const char* refdes, char* buffer,
                           int size);

// Sizes in dialogs: unit 'i' inches (kept in hundredths of an inch), any
// other millimetres (kept in quarter millimetres).
// Reads a decimal number into *out: 0, or 1206 (inches) / 1207 (millimetres)
// when more than two decimals were given (two are used), 1207 when the
// millimetres are no multiple of .25; 13006 "Improper number", *out left
// as it was, for a text that is not one decimal number (empty, trailing
// characters such as "12abc" or "1e99") or one too large for a size.
int ParseHundredths(const char* text, char unit, int* out);
// "%05.2f" ("%06.2f" when negative) of the size in inches or millimetres;
// buffer of at least 16 bytes.
char* FormatHundredths(int value, char unit, char* buffer);
// Both lengths from dialog sizes to units of the scale, and back.
void ScaleByUnits(int scale, char unit, int* x, int* y);
void UnitsToDevice(int scale, char unit, int* x, int* y);

// The required-field message over the dialog ("Warning: data is required
// for field '<label>'.", the label without '&' and cut at its last ':'): 1.
int WarnRequiredField(const char* label, HWND dialog);
// Asks "<message> '<name>'. Continue exiting dialog?" (Yes, No, Cancel):
// nonzero when the answer is not Yes.
int ConfirmLeaveDialog(int messageId, const char* name, HWND dialog);
