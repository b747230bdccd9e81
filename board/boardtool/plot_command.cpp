// kstv-boardtool plot: the photoplot films of one job of a board. The
// nets' connections are brought up to date first (routed states, poured
// fills). As the board editor's photoplot command does, the aperture
// usages of the board are collected and those no definition matches get D
// codes of their own (in the board read, not in its file); then every page
// of the job is written as one film named after the board with the page's
// letter and number, and each film's path is printed once it is in place.
#include <cstdio>
#include <memory>
#include <string>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/apertures.h"
#include "board/model/jobs.h"
#include "board/model/pcb_design.h"
#include "board/output/aperture_collector.h"
#include "board/output/aperture_usage.h"
#include "board/output/photoplot_device.h"

namespace {

// Every usage the films need gets a definition: the design's list with
// the missing ones added from D10 upward.
void AssignApertures(PCBDesign* design, double jobAngle) {
  PCBApertureCollector collector(design);
  PCBApertureUsageList usages;
  collector.Collect(&usages);
  std::unique_ptr<PCBApertureList> definitions(collector.GetDesignApertures());
  if (definitions == nullptr) definitions = std::make_unique<PCBApertureList>();
  // A board without definitions gets a list all the same (an empty one
  // when it draws nothing): the films are written with the design's list.
  if (design->GetApertureList() == nullptr || !AllUsagesDefined(&usages, definitions.get(), jobAngle)) {
    AssignMissingApertures(&usages, definitions.get(), jobAngle);
    collector.SetDesignApertures(definitions.get());
  }
  usages.DeleteAll();
}

}  // namespace

int RunPlot(const BoardToolArgs& args) {
  if (args.size() != 2 && args.size() != 3) return -1;
  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  PCBJob* job = FindBoardToolJob(&board, args[0], args[1], PCB_JOB_PHOTOPLOT, "photoplot");
  if (job == nullptr) return 2;
  // As a board open in the editor stands: the nets' connection lines
  // know which of them the copper routes (a routed one draws nothing) and
  // the solid fills are poured, so the films carry the pours' copper and
  // no line between pads that copper already joins.
  board.design.RefreshConnections(&board.canvas);

  AssignApertures(&board.design, job->translation.a);
  const std::string base = BoardToolOutputBase(args[0], args.size() == 3 ? args[2] : std::string());
  for (int i = 0; i < job->GetPageCount(); ++i) {
    const PCBJobPage* page = job->GetPage(i);
    const std::string path = PageFileName(base, 'g', page->number);
    const int code = WritePhotoplotPage(&board.design, job, page, path.c_str());
    if (code != 0) return BoardToolFail(static_cast<unsigned>(code), path);
    std::printf("%s\n", path.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}
