// "Reports" of the footprint editor: which report to write (the footprint
// statistics, the only one), for the footprint under edit or for every
// footprint of the library under edit, and whether the result is shown in
// the text editor and printed. The choices live in a record the report
// command owns, so that the program's dialog and a test's script answer
// the same question.
#pragma once

#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

// The template the report command asks for.
inline constexpr const char kFootprintReportsTemplate[] = "DLGFPREPORTS";

// The report command's choices, kept with the command (0 or 1 each).
struct FootprintReportChoices : CDialogRecord {
  int statistics = 1;        // "Footprint Statistics" ticked
  int currentFootprint = 1;  // 1 "Current Footprint", 0 "Entire Library"
  int viewResults = 1;       // "View Results"
  int printResults = 0;      // "Print Results"
};

class FootprintReportsDialog : public PCBDialog {
 public:
  static constexpr int kCurrentFootprintId = 101;
  static constexpr int kEntireLibraryId = 102;
  static constexpr int kStatisticsId = 201;
  static constexpr int kViewResultsId = 202;
  static constexpr int kPrintResultsId = 203;
  // The help topic F1 opens.
  static constexpr int kHelpId = 4188;

  // choices (not owned) is shown when the dialog opens and takes the
  // buttons' states on OK; Cancel leaves it as it was.
  explicit FootprintReportsDialog(FootprintReportChoices* choices);

  // "Footprint Statistics" ticked whatever the record says, the scope and
  // the two outputs from the record, the focus on "Current Footprint".
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  FootprintReportChoices* m_choices;
};
