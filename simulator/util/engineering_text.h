// Engineering number texts.
//
// EngFormat writes a value scaled to one of the suffix letters f p n u m
// K M (or MEG) G T with a unit character behind it; EngFormatExp writes a
// mantissa with an exponent that is a multiple of 3, optionally as a suffix
// letter. Both honour a process-wide request to strip trailing zeros.
#pragma once

#include <cstdint>

// Room an output text needs.
constexpr int kEngFormatSize = 64;

// Process-wide: non-zero strips trailing zeros in both formatters (0 at start).
extern std::uint16_t gEngStripZeros;
// Process-wide: non-zero makes EngFormat write M as "MEG" (0 at start).
extern int gEngUseMeg;

// value scaled with a suffix letter and the unit appended (none for 'x' or
// ' '; 'H' is written "Hz"). magnitude is |value| (the callers hold it).
// |precision| significant digits; a negative precision strips trailing zeros.
// out holds at least kEngFormatSize bytes.
void EngFormat(double value, double magnitude, char unit, int precision, char* out);
// Mantissa and engineering exponent: |digits| (at least 2) digits after the
// point of the unscaled mantissa; negative digits selects suffix letters and
// strips trailing zeros. out holds at least kEngFormatSize bytes.
void EngFormatExp(char* out, int digits, double value);
// EngFormat into one of 8 rotating static buffers (the last 8 stay valid).
const char* EngToText(double value, char unit, int places);
