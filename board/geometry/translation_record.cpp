// The placement's "translation" line of the board file: written with only
// the fields away from their defaults, read key by key.
#include <strings.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/geometry/placement.h"
#include "board/geometry/record_reporter.h"
#include "common/managedfile.h"
#include "common/numbers.h"

namespace {

constexpr double kFieldTolerance = 1e-6;
// Room of a token: as the board file's other readers, 100 characters with
// the terminator; the rest of a longer token is passed over.
constexpr int kTokenSize = 100;

// The next token of line[*pos..end): blanks and tabs separate, a line end
// ends the text. Copies at most kTokenSize - 1 characters into token and
// moves *pos past the whole token; false when no token is left.
bool NextToken(const char* line, int end, int* pos, char (&token)[kTokenSize]) {
  int p = *pos;
  while (p < end && (line[p] == ' ' || line[p] == '\t')) ++p;
  int length = 0;
  while (p < end && line[p] != ' ' && line[p] != '\t') {
    if (length < kTokenSize - 1) token[length++] = line[p];
    ++p;
  }
  token[length] = '\0';
  *pos = p;
  return length > 0;
}

// A decimal integer from the token's leading digits (0 when none); values
// beyond the field's range stop at its limits.
std::int32_t LeadingInteger(const char* token) {
  const long value = std::strtol(token, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

}  // namespace

int PCBPlacement::Write(CManagedFile* file) const {
  if (file == nullptr) return 1;
  if (file->Printf("translation") != 0) return 1;
  const struct {
    const char* key;
    double value;
    double neutral;
  } reals[] = {{"orgx", orgx, 0.0}, {"orgy", orgy, 0.0}, {"dx", dx, 0.0},
               {"dy", dy, 0.0},     {"a", a, 0.0},       {"s", s, 1.0}};
  for (const auto& f : reals) {
    if (DiffBeyondTolerance(f.value, f.neutral, kFieldTolerance) == 0.0) continue;
    if (file->Printf(" %s %g", f.key, f.value) != 0) return 1;
  }
  if (m != 0 && file->Printf(" %s %d", "m", static_cast<int>(m)) != 0) return 1;
  if (isf != 0 && file->Printf(" %s %d", "isf", static_cast<int>(isf)) != 0) return 1;
  return file->Printf("\n") != 0 ? 1 : 0;
}

char* PCBPlacement::Read(CManagedFile* file, char* line, int size, int* error, PCBRecordReporter* reporter) {
  int ignored = 0;
  int& code = error != nullptr ? *error : ignored;
  code = 0;
  *this = PCBPlacement();
  if (line == nullptr || size <= 0) return nullptr;

  // The text of the line: up to its end, a terminator or the buffer's end.
  int end = 0;
  while (end < size && line[end] != '\0' && line[end] != '\r' && line[end] != '\n') ++end;
  auto report = [&](UINT id) {
    if (reporter == nullptr) return;
    // The whole line, however long its buffer is.
    const std::string text(line, static_cast<std::size_t>(end));
    reporter->ReportInContext(id, text.c_str());
  };

  char token[kTokenSize];
  int pos = 0;
  if (!NextToken(line, end, &pos, token)) {
    code = BOARD_MSG_TRANSLATION_SYNTAX;
    report(BOARD_MSG_TRANSLATION_SYNTAX);
  }
  double* const reals[] = {&orgx, &orgy, &dx, &dy, &a, &s};
  const char* const realKeys[] = {"orgx", "orgy", "dx", "dy", "a", "s"};
  std::int32_t* const integers[] = {&m, &isf};
  const char* const integerKeys[] = {"m", "isf"};
  while (code == 0 && NextToken(line, end, &pos, token)) {
    double* real = nullptr;
    std::int32_t* integer = nullptr;
    for (int i = 0; i < 6; ++i) {
      if (strcasecmp(token, realKeys[i]) == 0) real = reals[i];
    }
    for (int i = 0; i < 2; ++i) {
      if (strcasecmp(token, integerKeys[i]) == 0) integer = integers[i];
    }
    if (real == nullptr && integer == nullptr) {
      code = BOARD_MSG_MISSING_KEYWORD;
      break;
    }
    if (!NextToken(line, end, &pos, token)) {
      code = BOARD_MSG_TRANSLATION_SYNTAX;
      report(BOARD_MSG_TRANSLATION_SYNTAX);
      break;
    }
    if (real != nullptr) {
      *real = std::strtod(token, nullptr);
    } else {
      *integer = LeadingInteger(token);
    }
  }
  if (file == nullptr) return nullptr;
  int readCode = 0;
  char* next = file->ReadLine(line, size, &readCode);
  if (next == nullptr && readCode != 0 && code == 0) code = readCode;
  return next;
}
