// kstv-boardtool drill: the NC drill files of one drill job of a board. As
// the board editor's drill command does, the board's holes are counted
// into its tool table afresh and tools that drill holes without a T code
// get the smallest free ones (in the board read, not in its file: no one
// is there to ask); then, with only the copper layers shown, every page of
// the job is written as one Excellon file named after the board with the
// page's letter and number, and each file's path is printed once it is in
// place.
#include <cstdio>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/drill_tools.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/output/drill_device.h"
#include "board/output/output_pass.h"

int RunDrill(const BoardToolArgs& args) {
  if (args.size() != 2 && args.size() != 3) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  PCBJob* job = board.design.GetJobList().FindByName(args[1].c_str());
  if (job == nullptr) {
    std::fprintf(stderr, "kstv-boardtool: no job \"%s\" in %s\n", args[1].c_str(), args[0].c_str());
    return 2;
  }
  if (job->type.Get() != PCB_JOB_DRILL) {
    std::fprintf(stderr, "kstv-boardtool: job \"%s\" is no drill job\n", job->GetName());
    return 2;
  }

  board.design.RebuildDrillList();
  board.design.GetDrillList()->AssignMissingTCodes();
  const std::string base = BoardToolOutputBase(args[0], args.size() == 3 ? args[2] : std::string());
  PCBLayerRestriction shown(&board.table, DrillOutputLayers(&board.table));
  PCBDrillDevice device(&board.design);
  for (int i = 0; i < job->GetPageCount(); ++i) {
    const PCBJobPage* page = job->GetPage(i);
    const std::string path = PageFileName(base, 'd', page->number);
    const int code = WriteDrillPage(&device, path.c_str(), *job, *page);
    if (code != 0) return BoardToolFail(static_cast<unsigned>(code), path);
    std::printf("%s\n", path.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}
