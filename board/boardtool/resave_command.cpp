// kstv-boardtool resave: a board file read whole into a board and written
// again by the board's own writer. The new file is written beside the
// target and takes its place only when every record reached the disk; a
// file that read with a fault is not written at all, so that nothing the
// reader left out is lost from it.
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/board_file.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunResave(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  {
    CManagedFile in(CPathName(inPath.c_str()), "rb");
    if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);
    // Each fault was reported by its reader on standard error.
    const int read = board.design.ReadBoardFile(&board.ctx, &in);
    if (read == 1) return BoardToolFail(BOARD_MSG_FILE_READIN, "(" + inPath + ")");
    if (read != 0) return BoardToolFail(static_cast<unsigned>(read), inPath);
  }
  return WriteBoardToolFile(outPath, "tza", [&](CManagedFile* out) { return board.design.WriteBoardFile(&board.ctx, out); });
}
