// "Reports" of the board editor: which of the board's reports the Reports
// command writes beside the board, and whether they are shown and printed
// once written. "Setup..." edits the bill of materials' settings; it is
// open only while "Bill of Materials" is ticked in this run of the dialog.
#pragma once

#include <cstdint>
#include <memory>

#include "board/dialogs/pcb_dialog.h"
#include "common/command_dialogs.h"

class CBomReport;

// The template the Reports command asks for.
inline constexpr const char kBoardReportsTemplate[] = "REPORTS";

// The Reports command's choices (0 or 1 each): a new run starts with only
// viewResults set.
struct PCBReportChoices : CDialogRecord {
  std::int32_t billOfMaterials = 0;
  std::int32_t componentLocations = 0;
  std::int32_t apertures = 0;
  std::int32_t drillSchedule = 0;
  std::int32_t footprintStatistics = 0;
  std::int32_t unroutedNets = 0;
  std::int32_t ruleCheckErrors = 0;
  std::int32_t attributes = 0;
  std::int32_t statistics = 0;
  std::int32_t testpoints = 0;
  std::int32_t autorouterRules = 0;
  std::int32_t viewResults = 1;
  std::int32_t printResults = 0;
  // The program's bill of materials, which "Setup..." refreshes (or makes)
  // on its OK; null: the set-up changes only the settings.
  std::unique_ptr<CBomReport>* bomReport = nullptr;
};

class ReportsDialog : public PCBDialog {
 public:
  static constexpr int kBillOfMaterialsId = 201;
  static constexpr int kComponentLocationsId = 202;
  static constexpr int kAperturesId = 203;
  static constexpr int kDrillScheduleId = 204;
  static constexpr int kFootprintStatisticsId = 205;
  static constexpr int kUnroutedNetsId = 206;
  static constexpr int kRuleCheckErrorsId = 207;
  static constexpr int kAttributesId = 208;
  static constexpr int kStatisticsId = 209;
  static constexpr int kViewResultsId = 210;
  static constexpr int kPrintResultsId = 211;
  static constexpr int kTestpointsId = 212;
  static constexpr int kAutorouterRulesId = 213;
  static constexpr int kSetupId = 501;
  static constexpr int kHelpId = 4162;

  // choices (not owned) is shown when the dialog opens and takes the
  // boxes' states on OK; Cancel leaves it as it was.
  explicit ReportsDialog(PCBReportChoices* choices);

  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  void UpdateSetup();

  PCBReportChoices* m_choices;
  // Whether "Setup..." is open: 0 until "Bill of Materials" is ticked.
  int m_setupEnabled = 0;
};
