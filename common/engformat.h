// Values as the suite shows them to people: engineering notation with a
// scale letter, then a unit ("1.500KV", "47uA", "100MHz").
#pragma once

// Room FormatEngineering needs in its buffer (every text it writes fits).
constexpr int ENG_FORMAT_BUFFER_SIZE = 58;

// Writes value in engineering notation into buffer (ENG_FORMAT_BUFFER_SIZE
// bytes) and returns buffer.
//
// The scale is chosen by magnitude (callers showing one value pass its
// absolute value; a column or axis passes the largest magnitude it shows, so
// that all its values share a scale): p n u m (none) K M G for 1e-12 up to
// 1e9, beyond them an exponent "e-15", "e+12" and so on, always a multiple
// of 3. A magnitude below 1e-30, or a value of 0, is written "0".
//
// precision is the number of significant digits of the magnitude (1 to 16;
// 0 counts as 1); a negative precision counts by its size and also drops
// trailing zeros of the fraction, and the point when nothing follows it.
//
// The unit character follows the scale: 'H' is written "Hz"; 'x', a blank
// or '\0' add nothing.
char* FormatEngineering(double value, double magnitude, char unit, int precision, char* buffer);
