// The report set-up ("DLGRPTSU", "Report Setup"): the columns, the
// component description file and the output format of the bill of
// materials (the suite settings BOMATTRS, COMPDESCFILE and BOMOUTPUTTYPE).
// No schematic type is in it: the schematic editor's reports dialog and the
// board editor's both run it.
#pragma once

#include <memory>

#include "common/bom_report.h"
#include "common/dlgbase.h"

class CReportSetupDlg : public CDlgBase {
 public:
  static constexpr int kColumnsEdit = 301;
  static constexpr int kDescriptionEdit = 302;
  static constexpr int kTextRadio = 101;
  static constexpr int kDatabaseRadio = 102;

  // report: the program's report slot; OK refreshes the report in it, or
  // puts a new one there.
  explicit CReportSetupDlg(std::unique_ptr<CBomReport>* report);
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  std::unique_ptr<CBomReport>* m_report;
};
