// The texts of digital values: the letter of a single-bit state and the
// value of a bus in its trace's radix, as the digital rows and the cursor
// read-out show them, and the kind of a bus value (a number, X or Z).
#pragma once

#include <cstdint>

struct DigitalEvent;

// Room DigitalBusValueText needs: 32 binary digits and the end.
constexpr int kDigitalValueTextRoom = 40;

// '0', '1', 'X', 'R', 'F', 'Z' for the states 0..5 (low three bits), '?'
// for 6 and 7; written with its end into buffer (2 bytes).
void DigitalStateLetter(std::int32_t state, char* buffer);
// The kind of a bus event of width bits: 5 (Z) when every bit is Z, 2 (X)
// when any bit is not 0 or 1, else 0 (a number).
int DigitalBusKind(int width, const DigitalEvent& event);
// "Z", "X", or the value in radix (1 hexadecimal, 2 decimal, 3 octal, any
// other width binary digits, the most significant first).
void DigitalBusValueText(int radix, int width, const DigitalEvent& event, char* buffer);
