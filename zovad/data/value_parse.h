// Numbers as the user types them in the viewer: "1.5k", "10meg", "2.2uF",
// "-3dB", "100Hz", "5 V".
#pragma once

// Reads a plain number from text (blanks, tabs and line feeds at both ends
// are dropped): optional sign, optional ".", at least one digit, digits
// with one point, and an optional exponent "e" or "E" with optional sign and
// digits. Nothing else may follow. Integer parts beyond 1e30 become 1e30
// (what follows is then ignored), fractions below 1e-30 become 0 (the
// same); exponents beyond 30 give +-1e30, or 0 when negative. 1 with the
// value, 0 with nothing written when the text is no number.
int ParseReal(const char* text, double* value);

// Reads a number as ParseReal does (the longest beginning of the trimmed
// text that is one), then an optional scale letter of f p n u m (blank) K M
// G T, letter case ignored except for M: "M" and "MEG" or "meg" in any case
// are mega, a lone "m" milli, so "F" is femto; an optional "dB" (v becomes
// 10^(v/20)); and an optional unit letter of " xVAWsHdcF", case ignored
// ("Hz" is read as H; a letter not in the list leaves the unit 'x'). 1 with
// the value and the unit letter (' ' when none), 0 when anything is left
// over; nothing is written then. unit may be null. Decibels too large for
// a double are clipped to +-1e30.
int ParseValueWithSuffix(const char* text, double* value, char* unit);
