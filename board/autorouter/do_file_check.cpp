// The do-file check after the routes were read back: rules typed into the
// do-file change what the autorouter did without the board knowing, so
// every line holding a rule-changing command is listed for the user.
#include <strings.h>

#include <limits>
#include <string>
#include <vector>

#include "board/autorouter/do_file.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/msgbox.h"

namespace {

// The commands that change the autorouter's rules.
constexpr const char* kRuleCommandWords[] = {"assign_pin", "change", "circuit", "define", "direction", "forget",
                                             "limit",      "order",  "rule",    "set",    "unfix",     "unmiter"};

// The reported text of the lines is cut to this many characters.
constexpr std::size_t kReportedText = 1023;

// The messages of the check have no board position (the reporter takes an
// infinity for none).
constexpr double kNoPosition = std::numeric_limits<double>::infinity();

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '(' || c == ')' || c == '\n' || c == '\r'; }

bool IsRuleCommandWord(const std::string& word) {
  for (const char* command : kRuleCommandWords)
    if (strcasecmp(word.c_str(), command) == 0) return true;
  return false;
}

bool HoldsRuleCommand(const std::string& line) {
  std::string word;
  for (char c : line + " ") {
    if (!IsWordBreak(c)) {
      word += c;
      continue;
    }
    if (IsRuleCommandWord(word)) return true;
    word.clear();
  }
  return false;
}

}  // namespace

std::vector<std::string> PCBNetRules::FindRuleCommandLines(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& line : DoFileLines(text))
    if (HoldsRuleCommand(line)) found.push_back(line);
  return found;
}

int PCBNetRules::CheckDoFileCommands() {
  if (m_design == nullptr) return 0;
  const std::string path = AutorouterFilePath(*m_design, ".do");
  // A missing or read-only do-file is the user's own and not looked at.
  if (path.empty() || PathIsFile(path.c_str()) != 1 || PathIsReadOnly(path.c_str()) != 0) return 0;
  CManagedFile file(CPathName(path.c_str()), "rt");
  if (file.m_state == MF_STATE_FAILED || file.m_state == MF_STATE_CLOSED) {
    EnsureFileCodeTexts();
    MsgBoxWarningIdNamed(FILE_ERR_CANNOT_OPEN, path.c_str());
    return FILE_ERR_CANNOT_OPEN;
  }
  std::string text;
  char piece[1024];
  int code = 0;
  while (file.ReadLine(piece, sizeof piece, &code, true) != nullptr) text += piece;
  file.Close();
  // What was read before a read error is still looked at: lines found are
  // the answer before the error.
  const std::vector<std::string> lines = FindRuleCommandLines(text);
  if (lines.empty()) return code;
  // The lines are listed under the 10294 warning, one message each: a
  // message of the message list ends at its first line end, so the lines
  // cannot travel inside one message. They are joined with their line ends
  // and cut to the reported length first, then sent line by line.
  std::string joined;
  for (const std::string& line : lines) joined += line;
  if (joined.size() > kReportedText) joined.resize(kReportedText);
  PCBDiagReporter& reporter = BoardDiagReporter();
  reporter.ReportId(BOARD_MSG_DOFILE_RULE_LINES, 0, nullptr, nullptr, -1, kNoPosition, kNoPosition, kNoPosition,
                    kNoPosition, nullptr, 1, nullptr);
  for (const std::string& line : DoFileLines(joined)) {
    std::string shown = line;
    while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
    reporter.Report(BOARD_MSG_DOFILE_RULE_LINES, shown.c_str(), nullptr, -1, kNoPosition, kNoPosition, kNoPosition,
                    kNoPosition, nullptr, 1, nullptr);
  }
  return BOARD_MSG_DOFILE_RULES_UNSUPPORTED;
}
