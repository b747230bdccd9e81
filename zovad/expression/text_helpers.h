// Text routines of the viewer's trace language: trimming, comparing without
// letter case, removing blanks outside double quotes, and the annotations
// of a trace text (";label;colour").
#pragma once

#include <string>

// Removes leading and trailing blanks, tabs and line breaks in place.
void TrimWhitespace(std::string* text);
// 1 when the texts are equal ignoring letter case, else 0.
int StrEqualNoCase(const char* a, const char* b);
// The same over at most count characters; two nulls are equal, one null is
// not.
int StrEqualNoCaseNull(const char* a, const char* b, int count);
// Removes every blank, tab and line break that does not stand between
// double quotes.
void StripBlanksOutsideQuotes(std::string* text);

// The annotations of a trace text: the label is the text between the first
// ";" and the next ";" (empty when none), the colour name everything after
// the second ";". 1, or 0 when the label holds a character other than a
// letter, digit or "_".
int TraceAnnotationSplit(const std::string& text, std::string* label, std::string* colorName);
// Removes every ";" together with the letters, digits and "_" behind it.
void TraceAnnotationStrip(std::string* text);

// A letter, digit or "_" (the characters of a label).
bool IsWordChar(char c);
