/*
 * Runs the reports dialog, then writes the ticked reports in one pass and shows and prints them in
 * later passes. The choices record is the shared state: a failed report has its choice set to
 * zero, and the later passes test that same field. The bill of materials takes its own path
 * through a temporary netlist and m_bom, while the others go through a list of report objects.
 */
#include "board/commands/board_reports_command.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "board/model/board_diag_reporter.h"
#include "board/model/environment.h"
#include "board/model/net_rules.h"
#include "board/model/pcb_design.h"
#include "board/model/pcb_item_context.h"
#include "board/reports/board_reports.h"
#include "common/bom_report.h"
#include "common/fsquery.h"
#include "common/managedfile.h"
#include "common/tempfile.h"

namespace {

constexpr unsigned kBomNotPrepared = 10749;
constexpr int kArrowCursor = 0;
constexpr int kWaitCursor = 1;

// One ticked report: the choice that asks for it and the report object
// that writes it (null for the bill of materials, which is written apart).
struct Ticked {
  // Points into the command's m_choices, so a tick cleared through it is also seen by Choices()
  // after the run.
  std::int32_t* choice;
  std::unique_ptr<PCBReport> report;
};

}  // namespace

PCBReportsCommand::PCBReportsCommand(PCBWindowCanvas* canvasIn) : PCBTool(canvasIn) {}

PCBReportsCommand::~PCBReportsCommand() = default;

void PCBReportsCommand::Execute() {
  PCBDesign* design = GetDesign();
  CCommandDialogs* dialogs = Dialogs();
  if (design == nullptr || dialogs == nullptr) return;
  m_written.clear();
  // Taken before the dialog and the writing, so that the last call can tell this run's errors from
  // older ones.
  const int noted = BoardDiagReporter().ErrorsReported();
  m_choices = PCBReportChoices();
  // Set after the reset above, which replaces the whole record; the dialog works on m_bom itself
  // through this pointer.
  m_choices.bomReport = &m_bom;
  if (dialogs->RunDialog(kBoardReportsTemplate, &m_choices) != IDOK) return;

  SetCursor(kWaitCursor);
  PCBCanvas* canvas = GetCanvas();
  std::string bomPath;
  if (m_choices.billOfMaterials != 0 && WriteBillOfMaterials(design, &bomPath) != 0) m_choices.billOfMaterials = 0;

  std::vector<Ticked> reports;
  // Takes a factory, so an unticked report is never built and its data never gathered. The order
  // of the calls below is the order of writing.
  auto add = [&](std::int32_t* choice, auto make) {
    if (*choice != 0) reports.push_back({choice, make()});
  };
  add(&m_choices.componentLocations, [] { return std::make_unique<PCBLocationReport>(); });
  add(&m_choices.apertures, [] { return std::make_unique<PCBApertureReport>(); });
  add(&m_choices.drillSchedule, [] { return std::make_unique<PCBDrillScheduleReport>(); });
  add(&m_choices.unroutedNets, [] { return std::make_unique<PCBUnroutedReport>(); });
  add(&m_choices.ruleCheckErrors, [] { return std::make_unique<PCBDrcReport>(); });
  add(&m_choices.attributes, [] { return std::make_unique<PCBAttributeReport>(); });
  add(&m_choices.statistics, [] { return std::make_unique<PCBStatisticsReport>(); });
  add(&m_choices.footprintStatistics, [&] { return FootprintStatisticsReport(design, canvas); });
  add(&m_choices.testpoints, [&] { return TestpointReport(design); });
  add(&m_choices.autorouterRules, [&] {
    std::vector<std::string> lines;
    design->GetNetRules().BuildRulesReport(&lines);
    return RuleReport(&lines);
  });
  if (m_choices.billOfMaterials != 0) m_written.push_back(bomPath);
  for (Ticked& ticked : reports) {
    if (ticked.report->Generate(design, canvas) != 0) {
      *ticked.choice = 0;
      continue;
    }
    m_written.push_back(ticked.report->GetPath());
  }
  SetCursor(kArrowCursor);

  if (m_choices.viewResults != 0) {
    if (m_choices.billOfMaterials != 0) design->GetEnvironment().OpenInEditor(bomPath.c_str());
    for (const Ticked& ticked : reports)
      if (*ticked.choice != 0) ticked.report->View(design);
  }
  // A bill still ticked here was written by WriteBillOfMaterials, which made m_bom if the dialog
  // had not, so the pointer is not null.
  if (m_choices.printResults != 0) {
    if (m_choices.billOfMaterials != 0) m_bom->Print();
    for (const Ticked& ticked : reports)
      if (*ticked.choice != 0) ticked.report->Print();
  }
  BoardDiagReporter().ShowViewerAfterErrors(noted);
}

// An empty report path fails without a message. A failed netlist or Build reports 10749, while a
// failed WriteReport only returns 1.
int PCBReportsCommand::WriteBillOfMaterials(PCBDesign* design, std::string* path) {
  *path = ReportPathFor(design->GetPath(), ".bom");
  if (path->empty()) return 1;
  CManagedFile* raw = nullptr;
  if (OpenTempFile("w+t", &raw, nullptr, nullptr, "bnl", ".bnl") != 0 || raw == nullptr) {
    BoardDiagReporter().ReportError(kBomNotPrepared, "");
    return 1;
  }
  std::unique_ptr<CManagedFile> netlist(raw);
  const std::string netlistPath = static_cast<const char*>(netlist->m_path.GetFullPath());
  // A copy, so that setting the canvas leaves the design's own context unchanged.
  PCBItemContext ctx = *design->GetBindingContext();
  ctx.canvas = GetCanvas();
  int rc = design->ExtractNetlist(&ctx, netlist.get());
  // Closed even when the extraction failed, and before Build opens the netlist by name. The first
  // failure wins: extraction 0 and close 5 give rc 5, and Build is skipped.
  const int closed = netlist->Close();
  if (rc == 0) rc = closed;
  if (m_bom == nullptr) m_bom = std::make_unique<CBomReport>();
  if (rc == 0) rc = m_bom->Build(netlistPath.c_str(), design->GetPath().c_str());
  // Reached on success and failure alike, so the temporary netlist does not stay behind.
  PathDeleteFile(netlistPath.c_str());
  if (rc != 0) {
    BoardDiagReporter().ReportError(kBomNotPrepared, "");
    return 1;
  }
  return m_bom->WriteReport(path->c_str()) != 0 ? 1 : 0;
}
