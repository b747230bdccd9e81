/*
 * Shows the Reports command's choices as check boxes and stores them on OK. A single table pairs
 * each box with its member of PCBReportChoices, and both opening and OK loop over it, so a box is
 * read back into the member it was shown from. The state of the set-up button is tracked apart
 * from the choices and applied after every button.
 */
#include "board/dialogs/reports_dialog.h"

#include <iterator>

#include "platform/window/wintypes_ui.h"
#include "schematic/reportsetup/report_setup_dialog.h"

namespace {

// Each box and the choice it shows.
struct ReportBox {
  int id;
  // A pointer to member, so the constant table fits whichever record the dialog was given.
  std::int32_t PCBReportChoices::* flag;
};

// A new choice needs a row here, or its box is neither shown nor stored. The order of rows is
// free, since each carries its own id.
constexpr ReportBox kBoxes[] = {
    {ReportsDialog::kBillOfMaterialsId, &PCBReportChoices::billOfMaterials},
    {ReportsDialog::kComponentLocationsId, &PCBReportChoices::componentLocations},
    {ReportsDialog::kAperturesId, &PCBReportChoices::apertures},
    {ReportsDialog::kDrillScheduleId, &PCBReportChoices::drillSchedule},
    {ReportsDialog::kFootprintStatisticsId, &PCBReportChoices::footprintStatistics},
    {ReportsDialog::kUnroutedNetsId, &PCBReportChoices::unroutedNets},
    {ReportsDialog::kRuleCheckErrorsId, &PCBReportChoices::ruleCheckErrors},
    {ReportsDialog::kAttributesId, &PCBReportChoices::attributes},
    {ReportsDialog::kStatisticsId, &PCBReportChoices::statistics},
    {ReportsDialog::kTestpointsId, &PCBReportChoices::testpoints},
    {ReportsDialog::kAutorouterRulesId, &PCBReportChoices::autorouterRules},
    {ReportsDialog::kViewResultsId, &PCBReportChoices::viewResults},
    {ReportsDialog::kPrintResultsId, &PCBReportChoices::printResults},
};

}  // namespace

ReportsDialog::ReportsDialog(PCBReportChoices* choices) : m_choices(choices) {
  SetTemplate(kBoardReportsTemplate);
  m_helpId = kHelpId;
}

int ReportsDialog::OnInitDialog() {
  for (const ReportBox& box : kBoxes) {
    if (m_choices != nullptr && m_choices->*box.flag != 0) {
      CheckItem(box.id);
    } else {
      UncheckItem(box.id);
    }
  }
  // The stored choice does not count: with billOfMaterials at 1 the box opens ticked, yet
  // m_setupEnabled is still 0.
  UpdateSetup();
  FocusItem(kBillOfMaterialsId);
  return 0;
}

int ReportsDialog::OnButton(int id) {
  int result = 0;
  switch (id) {
    case kBillOfMaterialsId: m_setupEnabled = IsItemChecked(kBillOfMaterialsId) != 0 ? 1 : 0; break;
    case kSetupId: {
      // Passes on the address of the report's owner, not the report, so the set-up can put a new
      // report in place.
      CReportSetupDlg setup(m_choices != nullptr ? m_choices->bomReport : nullptr);
      setup.DoModalOver(this);
      break;
    }
    case IDOK:
      if (m_choices != nullptr)
        for (const ReportBox& box : kBoxes) m_choices->*box.flag = IsItemChecked(box.id) != 0 ? 1 : 0;
      result = 1;
      break;
    // Closes like OK, but without the loop that stores the boxes.
    case IDCANCEL: result = 1; break;
    default: break;
  }
  UpdateSetup();
  return result;
}

void ReportsDialog::UpdateSetup() {
  if (m_setupEnabled != 0) {
    EnableItem(kSetupId);
  } else {
    DisableItem(kSetupId);
  }
}
