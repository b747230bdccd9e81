// kstv-boardtool netlist: a native netlist loaded into an empty board, as
// the board editor loads one, and the board written as a board file that
// names the netlist. Nothing is written when the netlist did not load
// whole; a dropped single-pin net is told on standard error and the board
// is written without it, and so is a footprint made up for the pins a
// component's nets use.
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/board_file.h"
#include "board/model/netlist_loading.h"
#include "board/model/pcb_design.h"
#include "common/filecodes.h"
#include "common/managedfile.h"

int RunNetlist(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  {
    CManagedFile in(CPathName(inPath.c_str()), "rb");
    if (in.m_state != MF_STATE_OPEN) return BoardToolFail(FILE_ERR_CANNOT_OPEN, inPath);
    // Each fault was reported by its reader on standard error.
    const int read = board.design.ReadNetlist(&board.ctx, &in);
    if (read == static_cast<int>(BOARD_MSG_FILE_SINGLE_PIN_NET) ||
        read == static_cast<int>(BOARD_MSG_NETLIST_PIN_MATCH)) {
      // Told, and the board written: a dropped single-pin net, or a
      // component whose footprint was made up with the pins its nets use.
      BoardToolFail(static_cast<unsigned>(read), inPath);
    } else if (read == 1) {
      return BoardToolFail(BOARD_MSG_FILE_READIN, "(" + inPath + ")");
    } else if (read != 0) {
      return BoardToolFail(static_cast<unsigned>(read), inPath);
    }
  }
  PCBBoardFileState& state = board.design.GetBoardFileState();
  state.netlistPath = inPath;
  state.netlistType = 0;
  return WriteBoardToolFile(outPath, "tza", [&](CManagedFile* out) { return board.design.WriteBoardFile(&board.ctx, out); });
}
