// Number reading and writing shared by the suite's programs: values typed
// with engineering suffixes (1.5k, 10meg, 2.2u, 5mil), plain decimal numbers
// from the programs' own files, fixed-point output, integer grid distances,
// and the one-letter orientation and alignment codes.
#pragma once

// e^x for -705 <= x <= 705; e^705 (1.505253833063194e306) above; 0 below.
// The simulator's device equations and the plot engine's logarithmic axes
// use these so that neither ever overflows.
double Expn(double x);
// ln x for x >= e^-705 (6.643397797997952e-307); -705 below (0 and
// negatives included).
double Ln(double x);

// Reads a number with an optional engineering suffix (f p n u m k g t, "meg",
// "mil"; case ignored, anything after the suffix ignored: 1M is 1e-3, 2.2uF
// is 2.2e-6). 0, or TEXT_ERR_NUMBER_FORMAT for a null or empty text, a null
// value, a text that holds no number or one out of range. On a text without a
// number the value is left as it was.
int ParseEngNumber(const char* text, double* value);

// Reads [blanks][+|-]digits[.digits][(E|e)[+|-]digits] without the run-time
// library's conversion; returns the position after the number and the white
// space that follows it. A text without digits gives 0. value may be null.
const char* ParseDouble(const char* text, double* value);
double ParseDoubleValue(const char* text);

// Room FormatFixed needs in its buffer.
constexpr int FORMAT_FIXED_BUFFER_SIZE = 32;
// Writes value rounded to digits decimals (0..9) as integer part, '.', and
// exactly digits fraction digits ("0.50", "1.00"); negative values get a
// leading '-'. Returns buffer, which must hold FORMAT_FIXED_BUFFER_SIZE bytes.
char* FormatFixed(double value, int digits, char* buffer);

// Length of (dx, dy) in whole units, rounded down, in integer arithmetic.
int IntDistance(int dx, int dy);

// a - b when its magnitude is at least tolerance, else 0.
double DiffBeyondTolerance(double a, double b, double tolerance);

// One-letter codes (low byte of c). Each returns c when it is one of its
// letters, otherwise sets bit 0 of *errors (when given) and returns its
// default. Orientation: d h u v (default h); vertical alignment: b n t
// (default n); horizontal alignment: c l r (default c).
char ParseOrientChar(int c, int* errors);
char ParseVAlignChar(int c, int* errors);
char ParseHAlignChar(int c, int* errors);
