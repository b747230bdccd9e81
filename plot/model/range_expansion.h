// Range notation of the trace and digital trace texts: name[m:n] becomes
// the names name m ... name n, separated by blanks.
#pragma once

#include <string>

// The characters of a signal name in the trace texts: letters, digits and
// "_$@%+-*/.:", so that hierarchical names (X1.D3, U1:Q0) are names.
bool IsDefinitionNameChar(char c);

// Expands every name[m:n] (name: the run of name characters in front of
// the "["; m, n decimal digit strings; counting up or
// down; each number zero-padded to the digits of the smaller bound as it is
// written; a suffix "@" plus digits directly behind "]" repeated on every
// name). everywhere false leaves text inside parentheses and braces as it
// is. A range whose larger bound is written with fewer digits than the
// smaller one, or without a name in front, stays as written. Returns 1.
int ExpandRanges(std::string* text, bool everywhere);
