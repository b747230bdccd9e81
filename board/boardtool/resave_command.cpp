// kstv-boardtool resave: a board file read whole into a board and written
// again by the board's own writer. The new file is written beside the
// target and takes its place only when every record reached the disk; a
// file that read with a fault is not written at all, so that nothing the
// reader left out is lost from it.
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/pcb_design.h"
#include "common/managedfile.h"

int RunResave(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, inPath)) return rc;
  return WriteBoardToolFile(outPath, "tza", [&](CManagedFile* out) { return board.design.WriteBoardFile(&board.ctx, out); });
}
