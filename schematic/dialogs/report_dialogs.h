// The dialogs of the Reports command: the reports dialog ("DLGRPT"), which
// makes the bill of materials of a design from its layout netlist and
// displays, prints or saves it; the report set-up ("DLGRPTSU"), which edits
// the report's settings; and the list dialog ("DLGBOM"), which shows the
// finished report.
#pragma once

#include <memory>
#include <string>

#include "schematic/dialogs/sch_dialog.h"
#include "common/bom_report.h"
#include "schematic/reportsetup/report_setup_dialog.h"

class CSchematic;
class CToolInterface;

// Writes the layout netlist of design for target (the board editor's
// interface, "TRAZELON", as a temporary layout netlist with the
// extension ".tmp", whose run is recorded apart from the board editor's own)
// into path, the design's path with that extension: 0, 2453 when ERC
// warnings were reported (the netlist is still written), or an error's
// string-table id (no netlist is left then), which the runner has told
// the user itself. The report's own runner, RunReportNetlister, is in
// place from the start; a test may put a writer of its own there (null
// puts the report's own back). Answers the previous runner.
using LayoutNetlistRunner = int (*)(CSchematic* design, const CToolInterface* target, const char* path);
LayoutNetlistRunner SetLayoutNetlistRunner(LayoutNetlistRunner runner);
// The report's own runner: the program's netlister run for the layout
// target (CDrevnaApp::RunNetlister), which writes beside the design with
// the target's extension and tells its own errors; kBomBadFile, with its
// warning, without an application object or when that place is not path.
int RunReportNetlister(CSchematic* design, const CToolInterface* target, const char* path);

// The reports dialog's own buttons, and its result when making the report
// failed.
constexpr int kReportsDisplay = 501;
constexpr int kReportsPrint = 502;
constexpr int kReportsSetup = 503;
constexpr int kReportsSaveAs = 504;
// The netlister's answer that warnings were reported.
constexpr int kNetlistErcWarnings = 2453;

class CReportsDlg : public CSchDialog, public CBomReportUi {
 public:
  explicit CReportsDlg(CSchematic* design);
  ~CReportsDlg() override;

  int OnInitDialog() override;
  // Display, Print and Save As make the report first (once per run of the
  // dialog); a failure ends the dialog with kReportsDisplay. Setup runs
  // the report set-up over this dialog.
  int OnButton(int id) override;

  // The report's own dialogs, run over this one.
  int RunListDialog(CBomReport* report, const CBomListRecord& record) override;
  int RunSaveDialog(const char* prompt, const char* caption, std::string* path) override;

  // The report object (null until it is first needed).
  CBomReport* GetReport() const { return m_report.get(); }

 private:
  // Makes the report: 0, -1 when the user declined to go on, else the
  // error (the report's own shown; the netlister's shown by the netlister).
  int MakeReport();

  CSchematic* m_design;
  std::unique_ptr<CBomReport> m_report;
  bool m_made = false;
};

class CBomDlg : public CSchDialog {
 public:
  CBomDlg(const char* title, CBomReport* report, const CBomListRecord& record, CReportsDlg* owner);
  int OnInitDialog() override;
  // Save As and Print hand over to the report; they leave the list open.
  int OnButton(int id) override;

 private:
  std::string m_title;
  CBomReport* m_report;
  const CBomListRecord& m_record;
  CReportsDlg* m_owner;
};
