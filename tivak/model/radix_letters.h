// The radix letters of digital value texts ("FF;H", "'1010'B") and the
// text of the toolbar's digital value field: a value, a sign that makes it
// an increment or a decrement, and the radix it is written in.
#pragma once

#include <string>

class busValue;

// H, D, O or B for the radices 1 to 4; 0 for any other value.
char RadixLetter(int radix);
// The radix of a letter (H h X x, D d, O o 8, B b); 0 for any other.
int RadixFromLetter(char letter);
// Splits a value text into its digits (start, length) and the radix its
// letter names (0 when none): a text in single quotes ends at the closing
// quote; else the digits end at the first ":" or, without one, the first
// ";", and the letter follows. Without an end the whole text is digits.
int ParseRadixSuffix(const char* text, const char** start, int* length);

// Sign modes of the value field.
enum : int { FIELD_PLAIN = 1, FIELD_INCREMENT = 2, FIELD_DECREMENT = 3 };

// The field's text of a value: the sign, then the name of a uniform value,
// or the number (in radix, or in hexadecimal or binary where radix cannot
// write it), ";" and the letter of the radix used.
std::string DigitalFieldText(const busValue& value, int signMode, int radix);
// Reads a typed field text into value (at its width): white space
// normalised, a leading "+" or "-" sets the sign mode, the name of a
// uniform value fills it, else the digits are read in the radix their
// letter names, defaultRadix without one. *radix becomes the radix read
// in (unchanged for a named value). Answers the parse flags.
int ReadDigitalFieldText(const char* text, int defaultRadix, busValue* value, int* signMode, int* radix);
