// kstv-boardtool drill: the NC drill files of one drill job of a board,
// written by the board editor's NC drill output command on a canvas
// without a window, its job dialog answered with the job named. As in the
// board window, the board's holes are counted into its tool table afresh;
// tools that drill holes without a T code get the smallest free ones (in
// the board read, not in its file: the question's default, OK, is taken
// and the box is written to standard error); a job the board's drill
// format regenerates gets one page per layer pair first. The drill report
// (".dlg") is written, then every page of the job as one Excellon file
// named after the board with the page's letter and number; each page
// file's path is printed once it is in place (the command's prompts go to
// standard error). With an output folder the files are written there, as
// if the board lay in it.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/output_commands.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "board/reports/board_reports.h"
#include "platform/kernel/namespace.h"
#include "platform/window/wintypes_ui.h"

int RunDrill(const BoardToolArgs& args) {
  if (args.size() != 2 && args.size() != 3) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  PCBJob* job = FindBoardToolJob(&board, args[0], args[1], PCB_JOB_DRILL, "drill");
  if (job == nullptr) return 2;
  // The pads bound to their padstacks, as the board window keeps them, so
  // that each hole is counted over the layers it spans.
  board.design.BindPadstacks(&board.ctx);
  board.design.SetName((BoardToolOutputBase(args[0], args.size() == 3 ? args[2] : std::string()) + ".tza").c_str());

  // Standard output names the page files alone.
  BoardToolWindow window(stderr);
  window.AnswerJob(kJobSelectDrillTemplate, job);
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  PCBDrillOutputCommand drill(&canvas);
  drill.Execute();
  const std::string report = ReportPathFor(board.design.GetPath(), ".dlg");
  int pages = 0;
  for (const std::string& path : drill.WrittenPaths()) {
    if (path == report) continue;
    std::string host;
    std::printf("%s\n", HostPathFromName(path.c_str(), host) ? host.c_str() : path.c_str());
    ++pages;
  }
  // The job as the command ran it: regenerated, it may have other pages.
  if (pages == 0 || pages != job->GetPageCount()) return 2;
  return std::fflush(stdout) == 0 ? 0 : 2;
}
