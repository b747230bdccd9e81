#pragma once
// Engineering-notation number text: a mantissa scaled by a power of 1000 and
// the circuit-file scale suffix of that power (F P N U M, none, K MEG G T);
// outside the suffixes an "e+%d" / "e-%d" exponent is written instead.

// Writes value into buf (at least kEngTextSize bytes): `digits` significant
// digits (1..15), trailing zeros and a trailing point dropped, the text
// right-justified in `width` characters (0: no padding). absValue is
// |value|, passed in because the callers already hold it.
constexpr int kEngTextSize = 58;
void FormatEngValue(double value, double absValue, int digits, int width, char* buf);
