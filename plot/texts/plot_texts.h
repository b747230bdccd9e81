// Texts the plot engine and the data-file code share: the texts of the
// string table by number, the range text "(a, b)", the tick-label and
// value texts of an axis, the unit letter of a variable name, trailing
// zeros of a number text, and the message buffer that collects the lines
// of a report before they are shown in one box.
#pragma once

#include <cstdarg>

class PlotAxis;

// Numbers of the plot engine's texts in the string table.
enum PlotTextId : unsigned {
  kTextOutOfSync = 211,         // "Command file has gotten out of sync on:\n"
  kTextLineTooLong = 212,       // "Command file line is too long for the dialog:\n"
  kTextNoValidTrace = 4001,     // "There is no valid trace to exam."
  kTextDigitalFourier = 4022,   // "Digital traces not displayed when X-axis is in Fourier mode"
  kTextDigitalNotTime = 4023,   // "Digital traces not displayed when X-axis variable is not Time"
  kTextNoTraceMemory = 4024,    // "No more memory for the trace."
  kTextRangeCount = 4066,       // "Range needs 2 numbers, not %d : %s"
  kTextRangeFirst = 4067,       // "Invalid first number : %s"
  kTextRangeSecond = 4068,      // "Invalid second number : %s"
  kTextRangeEqual = 4069,       // "Range values must be different."
  kTextNoPlotMemory = 4089,     // "Not enough memory for another plot!"
  kTextSearchInvalid = 4101,    // "Invalid search command: %s"
  kTextSearchConsecutive = 4102, // "Invalid consecutive points"
  kTextSearchRepeat = 4103,     // "Invalid repeat count"
  kTextNoValidPoints = 4127,    // "There are no valid data points for trace %d in plot %d"
  kTextHistogramTitle18 = 4258, // "Percent of Samples"
  kTextHistogramTitle14 = 4259, // "Pct of Samples"
  kTextHistogramTitle7 = 4260,  // "Percent"
  kTextHistogramTitle3 = 4261,  // "Pct"
  kTextHistogramTitle0 = 4262,  // "%"
  kTextNoMemoryForExpression = 4562,  // "There is not enough memory to evaluate the expression."
  kTextDifferingAnalyses = 4577,  // "Error:  nodes appear in differing number of analyses\n"
  kTextTracesNotAdded = 4578,     // "Out of memory - the last %d traces were not added"
};

// The text of a string number, or "Error text not found. Error #=%d". The
// text lies in one buffer that the next call overwrites.
const char* GetErrorText(unsigned id);

// Range texts are read in a room of this many characters.
constexpr int kRangeTextRoom = 136;
// Reads "(a, b)" (the parentheses optional, numbers with scale suffixes and
// units): 1 with low, high and the common unit letter ('x' when the two
// differ); 0 after one of the range messages in the plot message box.
// low and high may hold values read before a refusal.
int ParseRangePair(const char* text, double* low, double* high, char* unit);

// Tick k of the axis, and any value, as the axis labels it: engineering
// notation at precision digits with the axis's unit letter, scaled by the
// larger end of the axis (by the value itself on a logarithmic axis).
void AxisTickLabelText(const PlotAxis& axis, int tick, int precision, char* buffer);
void AxisValueText(const PlotAxis& axis, double value, int precision, char* buffer);

// 'V' for names beginning with V, 'A' with I, 'W' with "PD(", 's' for
// "Time", 'H' for "Frequency" (letter case ignored), else 'x'.
char VariableUnitLetter(const char* name);

// Number texts are trimmed in a room of this many characters.
constexpr int kTrimTextRoom = 135;
// Removes the trailing zeros of the fraction (and a point left alone),
// keeping what follows the digits: 1.2500e3 -> 1.25e3. Answers the length
// of the number part kept; -1, with the text unchanged, for a text longer
// than kTrimTextRoom.
int TrimNumberZeros(char* text);

// The message buffer (512 characters).
constexpr int kMessageBufferSize = 512;
// Appends formatted text; the characters the formatting produced, 0 when
// the buffer was full. Text that does not fit is cut, and a report cut
// short begins with the mark "+ ".
int MessageBufferPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
int MessageBufferVPrintf(const char* format, va_list args);
// Shows the buffer in an information box captioned "Zovad" and empties it;
// answers the box's result.
int MessageBufferShow();
// The collected text (for the program's own checks).
const char* MessageBufferText();
