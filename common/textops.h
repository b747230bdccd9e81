// Small text operations shared by every program of the suite: copying and
// splitting texts, wildcard matching and renaming, stepping names such as
// reference designators (R9 -> R10, Rz -> Raa), natural ordering (R2 before
// R10), in-place CString edits, and command-line splitting and quoting.
// Letter case is folded for ASCII letters only (texts are code page 1252).
#pragma once

#include "platform/framework/cstring.h"

// --- copying and fields ---

// A malloc'ed copy of text (release it with free), null for a null text or
// when memory runs out.
char* StrDup(const char* text);

// Removes spaces, tabs and line feeds at both ends of text in place (other
// control characters, a carriage return among them, stay). Answers the new
// length plus one; 0 for a null text.
int TrimWhitespace(char* text);

// Copies the next field of text up to delim (or the end) into buffer: leading
// blanks and tabs are skipped, at most size - 1 characters are kept and
// trailing blanks and tabs are removed. *rest is set to the position after
// the delimiter, or null when the text ended there. Returns buffer; a null
// text gives null and *rest null. rest may be null.
char* StrNextField(const char* text, const char** rest, char delim,
                   char* buffer, int size);

// 1 when a field of list (as StrNextField takes them) equals word ignoring
// case, else 0 (also for a null word or list).
int StrListContains(const char* word, const char* list, char delim);

// Skips delimiter characters, copies the following run of non-delimiters into
// buffer (which must hold it) and returns the position after it; null when no
// token is left.
const char* StrNextToken(const char* text, const char* delims, char* buffer);

// --- wildcards ('?' one character, '*' any run, '\' makes the next literal) ---

int HasWildcards(const char* text);
// 1 when text matches pattern, ignoring case.
int WildcardMatch(const char* pattern, const char* text);
// The new name of name, matched by source, under target (a literal beginning
// followed by wildcards only: source R* and target X* turn R12 into X12).
// 0, or TEXT_ERR_REPLACEMENT_PATTERN when the target is not of that form, the
// name does not supply its wildcards, or the result does not fit in size.
int WildcardRename(const char* name, const char* source, const char* target,
                   char* buffer, int size);

// --- name stepping: in place on a buffer of size bytes; 0 on success, 1 when
// the name cannot be stepped or the result does not fit (name unchanged) ---

// The number at the end ("R9" -> "R10", "U[9]" -> "U[10]", "R" -> "R1").
int IncrementNameIndex(char* name, int size);
// "R10" -> "R9", "R1" -> "R", "U[1]" -> "U[0]".
int DecrementNameIndex(char* name, int size);
// The last element, number or letter ("Ra" -> "Rb", "Rz" -> "Raa").
int IncrementName(char* name, int size);
// "Rb" -> "Ra", "Raa" -> "Rz", "Rba" -> "Raz".
int DecrementName(char* name, int size);

// --- ordering ---

// Negative, 0 or positive: digit runs compare by value (R2 < R10, R01 == R1),
// letters ignoring case, '$' after 'z'; a prefix sorts first.
int CompareNatural(const char* a, const char* b);

// --- CString editing in place ---

// Index of the first occurrence at or after offset; -1 when none, the text is
// empty or offset is negative.
int CStringFindCharFrom(const CString& text, int offset, char c);
int CStringFindFrom(const CString& text, int offset, const char* pattern);
// Removes count characters at position: 0; -1 when count is 0 or the range
// leaves the text; 0 without change for an empty text.
int CStringDeleteChars(CString& text, int count, int position);
void CStringReplaceChar(CString& text, char c, char replacement);
void CStringRemoveChar(CString& text, char c);
void CStringRemoveChars(CString& text, const char* set);
// Removes every white-space character.
void CStringRemoveSpaces(CString& text);
// Drops leading and trailing white space and turns every inner run into one
// blank.
void CStringCollapseSpaces(CString& text);

// --- command lines ---

// text in double quotes unless it begins with one; unchanged on a host
// without long file names.
CString QuoteIfNeeded(const char* text);
// program: the first token of line (blanks, tabs, line feeds separate; double
// quotes group and are removed), quoted as QuoteIfNeeded does when non-empty.
// arguments: the rest of line from the character before the second token.
void SplitCommandLine(const char* line, CString& program, CString& arguments);
