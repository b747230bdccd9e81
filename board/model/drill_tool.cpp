// The drill tool entry: its copies and its hole counts.
#include "board/model/drill_tool.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "board/model/board_diag_reporter.h"
#include "board/model/board_file.h"
#include "board/model/token_reader.h"
#include "common/managedfile.h"

// Keeps a drill tool's hole totals and its counts per layer pair, and turns its definition into a
// one-line "*drill" record and back. CountHole raises the totals and passes the hole on here,
// where it joins the entry with the same first and last layer or starts a new one; layers 1 to 4
// and 4 to 1 count as different pairs. ReadRecord has ParseRecord take the current line before it
// fetches the next. The counts are not part of the record.
void AddDrillPairCount(std::vector<PCBDrillPairCount>* list, std::int32_t first, std::int32_t last, int plated) {
  if (list == nullptr) return;
  for (PCBDrillPairCount& pair : *list) {
    if (pair.firstLayer == first && pair.lastLayer == last) {
      ++pair.hits;
      if (plated) ++pair.plated;
      return;
    }
  }
  list->push_back(PCBDrillPairCount{first, last, 1, plated ? 1 : 0});
}

std::unique_ptr<PCBDrillTool> PCBDrillTool::Clone() const { return std::make_unique<PCBDrillTool>(*this); }

void PCBDrillTool::SetSymbol(const char* symbol) { m_symbol = symbol != nullptr ? symbol : ""; }

void PCBDrillTool::CountHole(int plated, std::int32_t firstLayer, std::int32_t lastLayer) {
  ++hitCount;
  if (plated) ++platedCount;
  AddDrillPairCount(&m_pairs, firstLayer, lastLayer, plated);
}

void PCBDrillTool::ResetCounts() {
  hitCount = 0;
  platedCount = 0;
  m_pairs.clear();
}

namespace {

// A token of the line as a number: false when the line has no more
// tokens; *number false when the token is no number (or not all of it).
bool NextNumber(const char* line, int* position, double* value, bool* number) {
  char token[128];
  if (GetToken(token, sizeof token, line, position) == 0) return false;
  // The whole token must be consumed: "12x" leaves end at the x and is flagged as no number, and
  // so are "inf" and "nan".
  char* end = nullptr;
  *value = std::strtod(token, &end);
  *number = end != token && *end == '\0' && std::isfinite(*value);
  return true;
}

bool NextInteger(const char* line, int* position, std::int32_t* value, bool* number) {
  double read = 0.0;
  if (!NextNumber(line, position, &read, number)) return false;
  // Checked before the cast, which is undefined for a value that does not fit. "3.0" passes as 3;
  // "2.5" is flagged and leaves *value as the caller set it.
  if (*number && (read != std::floor(read) || read < INT32_MIN || read > INT32_MAX)) *number = false;
  if (*number) *value = static_cast<std::int32_t>(read);
  return true;
}

}  // namespace

void PCBDrillTool::TakeCounts(const PCBDrillTool& other) {
  hitCount = other.hitCount;
  platedCount = other.platedCount;
  m_pairs = other.m_pairs;
}

int PCBDrillTool::WriteRecord(CManagedFile* file) const {
  if (file == nullptr) return 1;
  // The negated test also turns away a NaN diameter. A tool that is skipped here writes nothing
  // and still returns 0.
  if (!(diameter > 0.0) || (tCode <= 0 && m_symbol.empty())) return 0;
  if (!m_symbol.empty()) return file->Printf("%s %d %g %d %d %s\n", "*drill", tCode, diameter, feed, speed, m_symbol.c_str());
  return file->Printf("%s %d %g %d %d\n", "*drill", tCode, diameter, feed, speed);
}

// Fields are stored as they are read, so a failing line leaves its earlier values behind: "*drill
// 3 0.02" sets tCode 3, diameter 0.02 and both rates 0, keeps the old symbol, and returns the
// end-of-line code.
int PCBDrillTool::ParseRecord(const char* line) {
  if (line == nullptr) return BOARD_MSG_FILE_END_OF_LINE;
  int code = 0;
  int position = 0;
  char keyword[128];
  GetToken(keyword, sizeof keyword, line, &position);
  bool number = true;
  bool valid = true;
  double read = 0.0;
  std::int32_t whole = 0;
  if (!NextInteger(line, &position, &whole, &number)) {
    code = BOARD_MSG_FILE_END_OF_LINE;
  } else {
    valid = number && whole >= 0;
    tCode = whole;
    if (!NextNumber(line, &position, &read, &number)) {
      code = BOARD_MSG_FILE_END_OF_LINE;
    } else {
      valid = valid && number && read > 0.0;
      diameter = read;
      std::int32_t rates[2] = {0, 0};
      for (std::int32_t& rate : rates) {
        if (code != 0) break;
        if (!NextInteger(line, &position, &rate, &number))
          code = BOARD_MSG_FILE_END_OF_LINE;
        else
          valid = valid && number;
        // A negative rate becomes 0 without making the line invalid.
        if (rate < 0) rate = 0;
      }
      feed = rates[0];
      speed = rates[1];
      char symbol[128];
      // The symbol is optional; a complete line without one clears the old symbol.
      if (code == 0) SetSymbol(GetToken(symbol, sizeof symbol, line, &position) > 0 ? symbol : nullptr);
    }
  }
  // A line that ends early keeps that code even if a value was also out of range.
  if (code == 0 && !valid) code = PCB_DRILL_MSG_OUT_OF_RANGE;
  if (code != 0) BoardDiagReporter().ReportInContext(static_cast<UINT>(code), line);
  return code;
}

char* PCBDrillTool::ReadRecord(CManagedFile* file, char* line, int size, int* status) {
  int ignored = 0;
  int& code = status != nullptr ? *status : ignored;
  code = 0;
  if (file == nullptr || line == nullptr || size <= 0) return line;
  code = ParseRecord(line);
  int readCode = 0;
  // The next line overwrites the buffer, and is read even after a failed parse so that the caller
  // can carry on; the parse error outranks a read error.
  char* next = file->ReadLine(line, size, &readCode);
  if (code == 0 && readCode != 0) code = readCode;
  return next;
}
