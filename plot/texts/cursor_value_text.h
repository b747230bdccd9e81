// The text of a cursor value: the read-out lines and the point labels show
// a cursor's x and y with a fixed number of digits.
#pragma once

// Room FormatCursorValue needs in its buffer.
constexpr int kCursorValueTextRoom = 64;

// value with digits significant digits: below 1e-15 in magnitude (0
// included) or above 1e14 an exponential form whose exponent is a multiple
// of 3 ("1.234E18") with digits - 2 decimals; otherwise the value scaled
// by the letter (f p n u m K M G T) that its magnitude selects, with
// digits - 1 decimals below 9.5 of the scale and digits - 2 from there
// ("1.2346K", "300.000"), no unit. Returns buffer.
char* FormatCursorValue(double value, int digits, char* buffer);
