// kstv-boardtool drc: a board file read whole and checked by the board's
// rule check; the number of violations found, then the lines the check
// logs to the message list, each positioned one followed by a tab and its
// jump-back action.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/drc_rules.h"
#include "board/model/item_texts.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/model/environment.h"
#include "common/managedfile.h"

namespace {
constexpr unsigned kTotalText = 26801;  // "Total Design Rule Violations: %d"
constexpr int kActionRoom = 1024;
}  // namespace

int RunDrc(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  PCBRuleCheck& check = board.design.GetRuleCheck();
  check.CheckBoard(&board.design, &board.canvas, &board.design.GetErrors());
  std::vector<PCBDrcLogLine> lines;
  check.LogErrors(&board.design, PCBRuleCheck::kLogLimit, [&](const PCBDrcLogLine& line) { lines.push_back(line); });
  const int total = PCBRuleCheck::CountActiveErrors(&board.design.GetErrors());
  return PrintBoardToolOutput("drc", [&](CManagedFile* out) {
    const std::string format = StringTableText(kTotalText, kActionRoom);
    char head[kActionRoom];
    std::snprintf(head, sizeof head, format.c_str(), total);
    if (int rc = out->Printf("%s\n", head)) return rc;
    for (const PCBDrcLogLine& line : lines) {
      char action[kActionRoom] = "";
      if (line.positioned)
        BoardDiagReporter().BuildAction(args[0].c_str(), nullptr, -1, line.x, line.y, line.x, line.y, action,
                                        sizeof action);
      if (int rc = action[0] != '\0' ? out->Printf("%s\t%s\n", line.text.c_str(), action)
                                     : out->Printf("%s\n", line.text.c_str()))
        return rc;
    }
    return 0;
  });
}
