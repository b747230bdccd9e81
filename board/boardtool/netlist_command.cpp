// kstv-boardtool netlist: a netlist loaded into an empty board by the board
// editor's Load Netlist command, on a window without a screen, and the
// board written as a board file that names the netlist. Nothing is written
// when the netlist did not load: the command undid what it read and said
// why (its boxes and the readers' reports go to standard error). A dropped
// single-pin net is told and the board is written without it.
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/netlist_commands.h"
#include "board/model/board_file.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "common/managedfile.h"

int RunNetlist(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& inPath = args[0];
  const std::string& outPath = args[1];

  BoardToolBoard board;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  BoardToolWindow window;
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  int read = -1;
  {
    PCBLoadNetlistCommand load(&canvas, inPath.c_str());
    load.RunState();
    read = load.GetResult();
  }
  if (read == static_cast<int>(BOARD_MSG_FILE_SINGLE_PIN_NET))
    BoardToolFail(static_cast<unsigned>(read), inPath);
  else if (read != 0)
    return 2;
  return WriteBoardToolFile(outPath, "tza", [&](CManagedFile* out) { return board.design.WriteBoardFile(&board.ctx, out); });
}
