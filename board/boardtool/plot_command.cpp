// kstv-boardtool plot: the photoplot films of one job of a board, written
// by the board editor's Plot command on a canvas without a window, its
// job dialog answered with the job named, on the board as read (its fills
// poured, its routed connections known). As in the board window,
// apertures the job's films need without a D code are given one
// (in the board read, not in its file: the question's default, OK, is
// taken and the box is written to standard error), the aperture log
// (".glg") is written and then every page of the job as one film named
// after the board with the page's letter and number; each film's path is
// printed once it is in place (the command's prompts go to standard
// error). With an output folder the files are written there, as if the
// board lay in it.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/photoplot_commands.h"
#include "board/dialogs/job_dialogs.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/render/window_canvas.h"
#include "platform/kernel/namespace.h"
#include "platform/window/wintypes_ui.h"

int RunPlot(const BoardToolArgs& args) {
  if (args.size() != 2 && args.size() != 3) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  PCBJob* job = FindBoardToolJob(&board, args[0], args[1], PCB_JOB_PHOTOPLOT, "photoplot");
  if (job == nullptr) return 2;
  board.design.SetName((BoardToolOutputBase(args[0], args.size() == 3 ? args[2] : std::string()) + ".tza").c_str());

  // Standard output names the films alone.
  BoardToolWindow window(stderr);
  window.AnswerJob(kJobSelectPhotoplotTemplate, job);
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  PlotTool plot(&canvas);
  plot.Execute();
  for (const std::string& path : plot.WrittenPaths()) {
    std::string host;
    std::printf("%s\n", HostPathFromName(path.c_str(), host) ? host.c_str() : path.c_str());
  }
  if (static_cast<int>(plot.WrittenPaths().size()) != job->GetPageCount()) return 2;
  return std::fflush(stdout) == 0 ? 0 : 2;
}
