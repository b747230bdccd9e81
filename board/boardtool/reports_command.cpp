// kstv-boardtool reports: the board reports written beside a board file,
// each as the board window's report command generates it.
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/boardtool/boardtool_board.h"
#include "board/boardtool/boardtool_commands.h"
#include "board/boardtool/boardtool_files.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item.h"
#include "board/model/pcb_item_query.h"
#include "board/reports/board_reports.h"

namespace {

// The kinds in the order the report command runs them.
constexpr const char* kAllKinds = "loc,apr,hdr,ucr,drc,atr,sta,fpr,tpt,rul";

std::unique_ptr<PCBReport> ReportOfKind(const std::string& kind) {
  if (kind == "loc") return std::make_unique<PCBLocationReport>();
  if (kind == "hdr") return std::make_unique<PCBDrillScheduleReport>();
  if (kind == "ucr") return std::make_unique<PCBUnroutedReport>();
  if (kind == "apr") return std::make_unique<PCBApertureReport>();
  if (kind == "drc") return std::make_unique<PCBDrcReport>();
  if (kind == "atr") return std::make_unique<PCBAttributeReport>();
  if (kind == "sta") return std::make_unique<PCBStatisticsReport>();
  return nullptr;
}

}  // namespace

int RunReports(const BoardToolArgs& args) {
  if (args.empty() || args.size() > 2) return -1;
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
  std::stringstream kinds(args.size() == 2 ? args[1] : kAllKinds);
  int failed = 0;
  for (std::string kind; std::getline(kinds, kind, ',');) {
    if (!kind.empty() && kind[0] == '.') kind.erase(0, 1);
    std::string path;
    int rc = 0;
    if (kind == "tpt") {
      rc = WriteTestpointReport(&board.design, &board.canvas, &path);
    } else if (kind == "fpr") {
      rc = WriteFootprintReport(&board.design, &board.canvas, &path);
    } else if (kind == "rul") {
      std::vector<std::string> lines;
      board.design.GetNetRules().BuildRulesReport(&lines, &board.ctx);
      rc = WriteRuleReport(&board.design, &board.canvas, &lines, &path);
    } else if (std::unique_ptr<PCBReport> report = ReportOfKind(kind)) {
      rc = report->Generate(&board.design, &board.canvas);
      path = report->GetPath();
    } else {
      std::fprintf(stderr, "kstv-boardtool: unknown report kind: %s\n", kind.c_str());
      return 1;
    }
    if (rc != 0) {
      failed = 1;
      continue;
    }
    std::printf("%s\n", path.c_str());
  }
  return failed ? 2 : 0;
}
