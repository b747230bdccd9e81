// The token reader every record reader of the board file reads its words
// with.
#pragma once

#include <string>
#include <vector>

// Reads the next token of line from *position into buffer (size bytes, the
// token cut to size - 1 characters and always terminated) and answers the
// token's length in the line: a length of size or more tells the caller
// the token did not fit, which a record reader takes as its record's
// syntax error. Separator characters (separators, or blank
// and tab when null) before the token are skipped; the token ends at the
// next separator, at a carriage return or line feed, or at the end of the
// text; a carriage return or line feed before any token character gives an
// empty token. *position moves to the character that ended the token (past
// the part of a long token that did not fit, so the next call reads the
// next word). 0 and nothing read when buffer, line or position is missing,
// size is not positive, or the position lies outside the line.
int GetToken(char* buffer, int size, const char* line, int* position, const char* separators = nullptr);

// Whether the first word of line is keyword, case ignored; a word too long
// to be a record's keyword (100 characters or more) is none.
bool FirstWordIs(const char* line, const char* keyword);

// The fields of text split at blanks and tabs, double quotes grouping
// (the quotes are not kept).
std::vector<std::string> QuotedFields(const char* text);
