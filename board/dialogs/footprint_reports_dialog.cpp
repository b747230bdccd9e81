/*
 * Shows the report command's choices as boxes and a scope pair and, on OK, writes the control
 * states back into the same record as 0 or 1; with a null record it shows fixed defaults and
 * stores nothing.
 */
#include "board/dialogs/footprint_reports_dialog.h"

#include "platform/window/wintypes_ui.h"

FootprintReportsDialog::FootprintReportsDialog(FootprintReportChoices* choices) : m_choices(choices) {
  SetTemplate(kFootprintReportsTemplate);
  m_helpId = kHelpId;
}

int FootprintReportsDialog::OnInitDialog() {
  // The only report there is: offered ticked every time.
  CheckItem(kStatisticsId);
  // Without a record the controls show what a fresh record holds: current footprint, view on,
  // print off.
  const bool current = m_choices == nullptr || m_choices->currentFootprint != 0;
  CheckItem(current ? kCurrentFootprintId : kEntireLibraryId);
  UncheckItem(current ? kEntireLibraryId : kCurrentFootprintId);
  if (m_choices == nullptr || m_choices->viewResults != 0) {
    CheckItem(kViewResultsId);
  } else {
    UncheckItem(kViewResultsId);
  }
  if (m_choices != nullptr && m_choices->printResults != 0) {
    CheckItem(kPrintResultsId);
  } else {
    UncheckItem(kPrintResultsId);
  }
  FocusItem(kCurrentFootprintId);
  return 0;
}

int FootprintReportsDialog::OnButton(int id) {
  if (id == IDOK && m_choices != nullptr) {
    m_choices->statistics = IsItemChecked(kStatisticsId) != 0 ? 1 : 0;
    // The scope pair shares one field, so reading one button is enough: "Entire Library" ticked
    // stores 0 here.
    m_choices->currentFootprint = IsItemChecked(kCurrentFootprintId) != 0 ? 1 : 0;
    m_choices->viewResults = IsItemChecked(kViewResultsId) != 0 ? 1 : 0;
    m_choices->printResults = IsItemChecked(kPrintResultsId) != 0 ? 1 : 0;
  }
  return 1;
}
