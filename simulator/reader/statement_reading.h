// What every statement reader uses on top of the token reader (tokens.h):
// the current token, the next token of a statement, the two keyword
// comparisons of the circuit file, and the report forms that give the
// message item the help id and the reporting site (the caller's file and
// line, taken where the call is written).
#pragma once

#include "simulator/util/source_site.h"

// The current token, "" when there is none.
const char* Token();
// The statement in progress still has its current token: it has not ended
// and no report has skipped the rest of it.
bool StatementOpen();
// The next token of the statement in progress; false once the statement has
// ended (never reads on into the next statement).
bool NextInStatement();
// Reads the next token whatever the state (after the end of a statement:
// the first token of the next one); true when it lies inside a statement.
bool NextTokenInside();

// The current token is a braced expression ({...}).
bool TokenIsBraced();
// The current token is a number.
bool TokenIsNumber();

// Whole words equal without regard to letter case (a null word is "").
bool SameWord(const char* a, const char* b);
// The current token is the keyword (SameWord).
bool TokenIs(const char* keyword);

// The digital statements' comparison: characters are equal when they differ
// only in the bits 0x20 and 0x80 (letters ignore case).
// MatchKeyword: 0 when text equals keyword; otherwise the character of text
// that follows the whole keyword, or 1 at the first difference.
int MatchKeyword(const char* keyword, const char* text);
// 0 when text begins with keyword, 1 otherwise.
int MatchKeywordPrefix(const char* keyword, const char* text);
// Both words given and equal by MatchKeyword.
bool SameKeyword(const char* a, const char* b);

// Opens (or extends) the message item of the next report with the help id
// (SendMessageHelpID: below 0 the item's help topic is -helpId) and the
// caller's file and line.
void ReportHelp(int helpId = 0, SourceSite where = {});
// ReportHelp, then the circuit-file error under the current token
// (ReadinError: the rest of the statement is skipped). Always false, so that
// a reader can return it.
bool ReportError(int helpId, const char* message, SourceSite where = {});
// The same for a missing item (ReadinErrorMissing: "Missing <what>").
bool ReportMissing(int helpId, const char* what, SourceSite where = {});
