// Text routines of the viewer: trimming, comparing without letter case,
// keyword tables, removing blanks outside double quotes, finding a text
// without letter case, the character classes of names, and the annotations
// of a trace text (";label;colour"). The trim of C texts is common's
// (TrimWhitespace in common/textops.h).
#pragma once

#include <cstdio>
#include <string>

// The whole line from file, without its line break (and a carriage return
// before it), however long; false at the end of the file.
bool ReadWholeLine(std::FILE* file, std::string* line);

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

// Removes every space that does not stand between a pair of double quotes,
// in place; the quotes stay.
void RemoveBlanksOutsideQuotes(char* text);
// The first occurrence of pattern in text ignoring letter case, found in
// one forward pass that starts the pattern again at the next character of
// the text after a mismatch; null when the text ends first (or either is
// null). Every whole-word occurrence of a name of letters, digits and "_"
// is found.
const char* FindNoCase(const char* text, const char* pattern);
// A letter A to Z or a to z, a digit or "_".
inline bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}
// A space or a tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// Frees (free) each non-null element of an array of count pointers, then
// the array; a null array is ignored.
void FreePointerArray(char** array, int count);

// Code and text pairs matched by case-insensitive prefix. A table is an
// array of entries ended by one whose text is null; it may begin with
// {0, ""}, which matches an empty line.
struct KeywordTable {
  int code;
  const char* text;

  // Skips leading characters with codes 1 to 32, then answers the code of
  // the first entry (in table order) whose text begins the line ignoring
  // case, with *rest just after that prefix; 0 when none matches. A
  // shorter keyword before a longer one with the same beginning hides it.
  // Called on the table's first entry.
  int Match(const char* line, const char** rest) const;
  // The text of the first entry with code, or null.
  const char* Text(int code) const;
};
