// kstv-boardtool apply: the records of a forward change-order file (or of
// what `compare ... forward` prints) carried out on a board in the order
// they stand, as the board editor's forward pass carries them out (the
// same commands and tools, on a canvas without a window), and the board
// saved in place with its forward status; the forward report goes to the
// ".flg" beside the board. Each record's result is printed after the save: the
// code (0 when applied, else the string id of what failed, which was
// reported on standard error) and the record's description.
#include <cstdio>
#include <ctime>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/changeorders/pcb_eco_link.h"
#include "board/commands/file_commands.h"
#include "board/commands/pcb_tool.h"
#include "board/model/board_diag_reporter.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_diag_reporter.h"
#include "board/render/window_canvas.h"
#include "board/tools/eco_board_context.h"
#include "common/filecodes.h"
#include "common/managedfile.h"
#include "platform/kernel/clock.h"
#include "schematic/changeorders/eco_file.h"
#include "schematic/changeorders/eco_item.h"

namespace {

// The change-order file's first line names its direction.
constexpr char kForwardDirection[] = "forwardECO";
// The room of a record's description.
constexpr int kDescriptionRoom = 133;

}  // namespace

int RunApply(const BoardToolArgs& args) {
  if (args.size() != 2) return -1;
  const std::string& boardPath = args[0];
  const std::string& changesPath = args[1];

  CEcoFileReader changes;
  if (changes.Open(changesPath.c_str(), "r") != 0) return BoardToolFail(FILE_ERR_CANNOT_OPEN, changesPath);
  // 1: the first line is not the forward header (the records of compare
  // begin with an empty line); the records are read all the same.
  // A record the reader refuses is reported with its line, and the board
  // is left as it was.
  changes.SetReporter(&BoardDiagReporter(), nullptr);
  if (changes.Read(kForwardDirection, 0) > 1) return 2;

  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, boardPath)) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  BoardToolWindow window;
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  canvas.RebuildItems();
  PCBEcoBoardContext context(&canvas);
  PCBEcoLink& link = board.design.GetEnvironment().GetEcoLink();
  // The layout netlist the changes bring the board to is the one beside
  // it; the forward status keeps its stamp (0 without one).
  std::int32_t netlistStamp = 0;
  link.ReadNetlistStamps(WithExtension(boardPath, ".nlf").c_str(), &netlistStamp, nullptr);
  const std::string reportPath = WithExtension(boardPath, kEcoLogExtension);
  const int reported =
      link.ApplyChangeFile(&context, &changes, reportPath.c_str(), netlistStamp,
                           static_cast<std::time_t>(KernelTime()));

  if (int rc = WriteBoardToolFile(boardPath, "tza",
                                  [&](CManagedFile* out) { return board.design.WriteBoardFile(&board.ctx, out); }))
    return rc;
  bool allApplied = true;
  for (CPtrDListNode* n = changes.mainList.GetHead(); n != nullptr; n = n->next) {
    auto* item = static_cast<CEcoItem*>(n->data);
    if (item->kind == kEcoGroupHeader || item->kind == kEcoSynchronized) continue;
    char description[kDescriptionRoom] = "";
    const char* text = item->Describe(description, sizeof description);
    std::printf("%d %s\n", item->status, text != nullptr ? text : EcoKeyword(item->kind));
    if (item->status != 0) allApplied = false;
  }
  // The board is saved and the results printed all the same: a report
  // that could not be written loses no change.
  if (reported != 0) return BoardToolFail(FILE_ERR_CANNOT_OPEN, reportPath);
  return allApplied ? 0 : 2;
}
