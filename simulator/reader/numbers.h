#pragma once
// Number conversion of circuit-file values: decimal numbers with an optional
// exponent and scale suffix (10K, 2.2U, 3MEG, 5MIL). The token converters work
// on the current token (reader/tokens.h) and leave their results in the reader's
// cells gTok.intResult, gTok.realResult and gTok.textResult.

// Lenient parser of statement values: letters behind the suffix are units
// and ignored. 1 and the value on success, 0 when the text does not begin
// with a number or its value lies beyond the range of a double.
int ParseNumber(const char* text, double* value);
// Strict parser of numbers inside expressions: one whole number with an
// optional suffix. 1 and the value on success, 0 otherwise; `overflow`
// (when given) tells a well-formed number beyond the range of a double.
int ParseNumberStrict(const char* text, double* value, bool* overflow = nullptr);
// Reports "Invalid number" as a circuit-file error at the current token.
void ReportInvalidNumber();

// 0 when the current token is a decimal integer with nothing behind it (a
// leading '+' skipped), the value in gTok.intResult; 1 otherwise (no message).
int TokenIsInt();
// As TokenIsInt, reporting "Invalid number" on failure.
int TokenToInt();
// 0 and gTok.realResult when the token parses with ParseNumber; otherwise
// "Invalid number" and 1.
int TokenToReal();
// True unless the current token is a braced expression.
bool TokenIsNotBraced();
// True unless the current token is a braced or barred expression.
bool TokenIsPlain();
// Copies the current token (quotes removed) into the string pool as
// gTok.textResult; gives 0.
int TokenToText();
// The current token must be one of the keywords (list ended by ""); then the
// next token is its value. Gives the keyword's index, or -1 after an error.
// A braced value is left in the token buffer for the caller.
int ReadKeywordValue(const char* const* keywords);
