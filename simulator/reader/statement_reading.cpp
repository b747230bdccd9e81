// The shared statement-reading helpers: see statement_reading.h.
#include "simulator/reader/statement_reading.h"

#include <cstddef>

#include "simulator/program/message_items.h"
#include "simulator/program/run_record.h"
#include "simulator/reader/tokens.h"

// Substituting an empty string for a null token lets TokenIs and other callers compare or index
// the result without a null check.
const char* Token() { return gTok.token ? gTok.token : ""; }

bool StatementOpen() { return gTok.state == kStmtInside || gTok.state == kStmtRepeat; }

bool NextInStatement() {
  // The state is tested before reading because NextToken on an ended statement would consume the
  // first token of the next one.
  if (!StatementOpen()) return false;
  return NextToken() == kStmtInside;
}

bool NextTokenInside() { return NextToken() == kStmtInside; }

bool TokenIsBraced() { return gTok.tokenClass == kClassBraceOpen; }

bool TokenIsNumber() { return gTok.tokenClass == kClassNumber; }

bool SameWord(const char* a, const char* b) { return NamesEqualNoCase(a, b) == 1; }

bool TokenIs(const char* keyword) { return SameWord(Token(), keyword); }

namespace {
// Setting both ignored bits on each side makes them equal: 'A' (0x41) and 'a' (0x61) both become
// 0xE1.
bool SameChar(unsigned char a, unsigned char b) { return (a | 0xA0) == (b | 0xA0); }
}  // namespace

int MatchKeyword(const char* keyword, const char* text) {
  std::size_t i = 0;
  // The end of text is tested first, which stops the scan there; a terminator would otherwise
  // compare equal to a space, both giving 0xA0.
  for (; keyword[i]; ++i)
    if (!text[i] || !SameChar(static_cast<unsigned char>(keyword[i]), static_cast<unsigned char>(text[i]))) return 1;
  // With keyword "AKO", text "ako" gives 0 and "ako:" gives 58, the colon.
  return static_cast<unsigned char>(text[i]);
}

int MatchKeywordPrefix(const char* keyword, const char* text) {
  // An empty keyword skips the loop and so matches any text.
  for (std::size_t i = 0; keyword[i]; ++i)
    if (!text[i] || !SameChar(static_cast<unsigned char>(keyword[i]), static_cast<unsigned char>(text[i]))) return 1;
  return 0;
}

// The null tests must come first, since MatchKeyword dereferences both pointers.
bool SameKeyword(const char* a, const char* b) { return a && b && MatchKeyword(b, a) == 0; }

void ReportHelp(int helpId, SourceSite where) {
  SendMessageHelpID(where.file, where.line, helpId);
}

bool ReportError(int helpId, const char* message, SourceSite where) {
  ReadinErrorAt(where.file, where.line, helpId, message);
  return false;
}

bool ReportMissing(int helpId, const char* what, SourceSite where) {
  ReadinErrorMissingAt(where.file, where.line, helpId, what);
  return false;
}
