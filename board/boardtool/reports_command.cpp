// kstv-boardtool reports: the board reports written beside a board file by
// the board editor's Reports command on a canvas without a window, its
// dialog answered with the reports named ticked and nothing to show or
// print; each written file's path is printed, in the command's order.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/boardtool/boardtool_window.h"
#include "board/commands/board_reports_command.h"
#include "board/dialogs/reports_dialog.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_query.h"
#include "board/render/window_canvas.h"
#include "platform/window/wintypes_ui.h"

namespace {

// What runs when no kinds are given: every report but the bill of
// materials.
constexpr const char* kAllKinds = "loc,apr,hdr,ucr,drc,atr,sta,fpr,tpt,rul";

// The dialog's box of each kind (the files' extensions).
std::int32_t* ChoiceOfKind(PCBReportChoices* choices, const std::string& kind) {
  const std::pair<const char*, std::int32_t PCBReportChoices::*> boxes[] = {
      {"bom", &PCBReportChoices::billOfMaterials},     {"loc", &PCBReportChoices::componentLocations},
      {"apr", &PCBReportChoices::apertures},           {"hdr", &PCBReportChoices::drillSchedule},
      {"ucr", &PCBReportChoices::unroutedNets},        {"drc", &PCBReportChoices::ruleCheckErrors},
      {"atr", &PCBReportChoices::attributes},          {"sta", &PCBReportChoices::statistics},
      {"fpr", &PCBReportChoices::footprintStatistics}, {"tpt", &PCBReportChoices::testpoints},
      {"rul", &PCBReportChoices::autorouterRules},
  };
  for (const auto& [name, box] : boxes)
    if (kind == name) return &(choices->*box);
  return nullptr;
}

}  // namespace

int RunReports(const BoardToolArgs& args) {
  if (args.empty() || args.size() > 2) return -1;
  // The ticks first: an unknown kind reads no board.
  PCBReportChoices ticks;
  ticks.viewResults = 0;
  int ticked = 0;
  std::stringstream kinds(args.size() == 2 ? args[1] : kAllKinds);
  for (std::string kind; std::getline(kinds, kind, ',');) {
    if (!kind.empty() && kind[0] == '.') kind.erase(0, 1);
    if (kind.empty()) continue;
    std::int32_t* box = ChoiceOfKind(&ticks, kind);
    if (box == nullptr) {
      std::fprintf(stderr, "kstv-boardtool: unknown report kind: %s\n", kind.c_str());
      return 1;
    }
    if (*box == 0) ++ticked;
    *box = 1;
  }

  BoardToolBoard board;
  if (int rc = ReadBoardToolBoard(&board, args[0])) return rc;
  // The reports are named after the board file, as the window's design is.
  board.design.SetName(args[0].c_str());
  EnvironmentInForce inForce(&board.design.GetEnvironment());
  // A board just read has counted none of its holes: its pads are bound to
  // their padstacks and the holes counted into its tool table, as the board
  // window keeps them.
  board.design.BindPadstacks(&board.ctx);
  board.design.RebuildDrillList();
  // Each net's copper joined up, so that a routed connection is no longer
  // reported as unrouted.
  PCBItemQuery gathered;
  board.design.GatherItems(&gathered);
  for (CPtrDListNode* n = gathered.List(PCBItemQuery::kMatches).GetHead(); n != nullptr; n = n->next)
    static_cast<PCBItem*>(n->data)->Reconnect(&board.ctx, 0);

  // Standard output names the reports alone.
  BoardToolWindow window(stderr);
  window.Answer(kBoardReportsTemplate, [&ticks](CDialogRecord* record) {
    auto* choices = dynamic_cast<PCBReportChoices*>(record);
    if (choices == nullptr) return IDCANCEL;
    std::unique_ptr<CBomReport>* bom = choices->bomReport;
    *choices = ticks;
    choices->bomReport = bom;
    return IDOK;
  });
  PCBWindowCanvas canvas(&board.design, &window);
  canvas.layerTable = board.design.GetLayerTable();
  PCBReportsCommand reports(&canvas);
  reports.Execute();
  for (const std::string& path : reports.WrittenPaths()) std::printf("%s\n", path.c_str());
  if (std::fflush(stdout) != 0) return 2;
  return static_cast<int>(reports.WrittenPaths().size()) == ticked ? 0 : 2;
}
