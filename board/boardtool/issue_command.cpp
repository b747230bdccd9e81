// kstv-boardtool issue: the board's backward changes handed to the
// schematic as the board editor's issue does: the changes the schematic has
// not taken (collected from the backward change-order file beside the
// board) appended again as a "*synchronized" group, then the schematic
// editor asked to back-annotate from it. The tool runs no link to the suite, so the request
// cannot be delivered: it says so and fails once the file is written.
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/changeorders/backward_eco_log.h"
#include "board/changeorders/board_eco_list.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/model/pcb_design.h"

int RunIssue(const BoardToolArgs& args) {
  if (args.size() != 1) return -1;
  const std::string& path = args[0];
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, path)) return rc;
  board.design.SetName(path.c_str());
  PCBEcoLink& link = board.design.GetEnvironment().GetEcoLink();
  // The changes the schematic has not taken go again behind the mark: the
  // schematic drops what stands before a "*synchronized" mark.
  BoardEcoList list;
  if (link.CollectBackwardChanges(&board.design, &board.design.GetEnvironment().GetBackwardLog(), &list) != 0) return 2;
  // Every failure was reported with its file or its cause.
  return link.IssueBackwardChanges(&board.design, path.c_str(), &list) == 0 ? 0 : 2;
}
