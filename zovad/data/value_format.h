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
