// Trace references "#n" in trace texts: finding them and renumbering them
// when traces move or go. A reference is "#" and the digits after it, the
// "#" not preceded by a letter, digit, "_" or another "#" ("##n" names a
// digital trace and is left alone). Positions count the references of a
// text from 0; a mask bit per position marks references already changed
// (positions from 64 on have no bit and are never masked).
#pragma once

#include <cstdint>

// 1 when text refers to trace n at a position whose mask bit is clear.
int TraceRefFind(const char* text, int n, std::uint64_t mask);
// Rewrites the references of *text (an owned text, reallocated when a
// number grows by a digit): with m = -1 every reference to a number above n
// goes down by one; with m > 0 the references to n whose bit is clear in
// *mask become m and get their bit. 1, or 0 when no storage was left
// (the text is unchanged then).
int TraceRefRenumber(char** text, int n, int m, std::uint64_t* mask);
