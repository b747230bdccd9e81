/*
 * Loads three global settings into the dialog's controls at start and writes them back only on OK.
 * The settings are stored before the caller's report slot is touched.
 */
#include "schematic/reportsetup/report_setup_dialog.h"

#include <strings.h>

#include "common/settings.h"
#include "platform/controls/controls.h"

namespace {

constexpr char kDatabaseType[] = "DATABASE";
constexpr char kTextType[] = "TEXT";

}  // namespace

CReportSetupDlg::CReportSetupDlg(std::unique_ptr<CBomReport>* report) : CDlgBase(0), m_report(report) {
  SetTemplate("DLGRPTSU");
}

int CReportSetupDlg::OnInitDialog() {
  FocusItem(IDOK);
  SetItemText(kColumnsEdit, g_bomAttrs.m_value);
  SetItemText(kDescriptionEdit, g_compDescFile.m_value);
  // Case is ignored, and every value other than DATABASE shows as text: "database" checks the
  // database button, "CSV" the text one, and OK then stores TEXT.
  const bool database = strcasecmp(g_bomOutputType.m_value, kDatabaseType) == 0;
  CheckItem(database ? kDatabaseRadio : kTextRadio);
  UncheckItem(database ? kTextRadio : kDatabaseRadio);
  return 0;
}

int CReportSetupDlg::OnButton(int id) {
  if (id != IDOK) return 1;
  char text[CStringSetting::kMaxLength + 1] = "";
  g_bomAttrs.Set(GetItemText(kColumnsEdit, text, sizeof text));
  g_compDescFile.Set(GetItemText(kDescriptionEdit, text, sizeof text));
  g_bomOutputType.Set(IsItemChecked(kDatabaseRadio) ? kDatabaseType : kTextType);
  // Without a slot the settings are still stored; only the report step is skipped.
  if (m_report == nullptr) return 1;
  if (!*m_report) {
    *m_report = std::make_unique<CBomReport>();
  } else {
    (*m_report)->LoadColumns();
    if ((*m_report)->IsGrouped()) (*m_report)->DescribeAll();
  }
  return 1;
}
