// Numbers as the viewer writes them in its lists and information texts:
// ten styles of fixed, scientific and engineering forms.
#pragma once

// Styles of FormatValue.
enum ValueStyle {
  kStyleScientific = 0,      // " 1.235E+04"
  kStyleFixed = 1,           // " .050"
  kStyleEngField = 2,        // engineering in a field of 3 integer positions
  kStyleFixedField = 3,      // fixed in a field of 3 integer positions, trailing zeros blank
  kStyleEngineering = 4,     // engineering, 3 significant digits between 0.001 and 1000
  kStyleFixedShort = 5,      // fixed, trailing zeros blank
  kStyleCompact = 8,         // "1.230E-03": no sign position, no "+" in the exponent
  kStyleEngineering9 = 9,    // " 12.3E+03"
  kStyleFixed10 = 10,
};

// x written in style with digits digits (at most 10). The text lies in one
// of eight buffers used in turn: it stays valid for the next seven calls.
// Values beyond 1e30 are written as 1e30; a text that does not read back
// close to x is all "*".
const char* FormatValue(double x, int style, int digits);

// Room of the texts of FormatValueWithSuffix and FormatEngineering: every
// text they write fits in this many characters.
constexpr int kValueTextRoom = 64;

// v written at the scale that the reference magnitude r calls for, with
// the scale letter (f p n u m, none, K M G T; beyond them "e-18" ... or
// "e+15" ..., up to "e+30") and the unit letter u ('x', ' ' or '\0' none,
// 'H' written "Hz"). Magnitudes are taken 1.0050251256281406 times larger
// so that what would round up to 1000 takes the next scale. |p| - 1
// decimals, |p| - 2 from a scaled magnitude of 9.5 on; halves round up; a
// negative p drops trailing zeros and a point left alone. A reference
// below 1e-30 or a value of 0 is "0" (with the unit). buffer holds
// kValueTextRoom characters; answers buffer.
char* FormatValueWithSuffix(double v, double r, char u, int p, char* buffer);

// v in exponential form with exponents that are multiples of 3 and |d|
// decimals of its mantissa: 1.5e-16 with d = -3 is "150E-18". Exponents
// -1 and 0 to 2 are written out (0.25 is ".25"); a negative d drops
// trailing zeros and writes the exponents -15 to 12 as the letters f p n u
// m K MEG G T. buffer holds kValueTextRoom characters; answers buffer.
char* FormatEngineering(char* buffer, int d, double v);
