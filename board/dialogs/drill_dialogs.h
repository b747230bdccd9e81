// "NCD Tool Definitions": the drill tools of a board, one line per hole
// diameter the board uses beside the tools defined already, with their T
// codes, feeds, speeds and drawing symbols, given by hand or
// automatically, and exchanged with tool definition files. Its "Format"
// button opens "Drill Symbol Display Format", how the drill drawing
// writes the symbols: text height, position and weight, and the size of
// the '+' mark.
//
// The tool dialog works on a copy of the design's tool table (recounted
// first); OK hands the copy back with the symbol order of the output
// settings, Cancel drops it. An export is written beside its file and
// takes its place only when whole; a file that cannot be made or written
// is reported with its path.
#pragma once

#include <memory>
#include <string>

#include "board/dialogs/pcb_dialog.h"
#include "board/model/drill_tools.h"
#include "common/command_dialogs.h"

class PCBCamSettings;
class PCBDesign;
class PCBUnits;
struct TextStyle;

inline constexpr char kDrillToolsTemplate[] = "DLGNCDTOOLS";
inline constexpr char kDrillSymbolTemplate[] = "DLGNCDSTYLE";

// The drill tool command's exchange: the design whose tools are edited.
struct CDrillToolsRecord : CDialogRecord {
  static constexpr const char* kTemplate = kDrillToolsTemplate;
  PCBDesign* design = nullptr;
};

// The dialogs' texts (drill_dialogs.kres).
enum PCBDrillDialogText : unsigned {
  PCB_DRILL_TEXT_BAD_DIAMETER = 27970,  // "Diameter must be a positive number"
  PCB_DRILL_TEXT_BAD_TCODE = 27971,     // "Tool code must be a positive number"
  PCB_DRILL_TEXT_TCODE_TAKEN = 27972,   // "A definition for Tool Code %d already exists. ..."
  PCB_DRILL_TEXT_DIAMETER_TAKEN = 27973,  // "A definition for this diameter already exists with Tool Code %d. ..."
};

class DrillToolsDialog : public PCBDialog {
 public:
  static constexpr int kFirstHeadingId = 1201;
  static constexpr int kColumns = 7;
  static constexpr int kLineSizeId = 1230;
  static constexpr int kDiameterId = 301;
  static constexpr int kTCodeId = 302;
  static constexpr int kFeedId = 303;
  static constexpr int kSpeedId = 304;
  static constexpr int kCountId = 601;
  static constexpr int kSymbolId = 602;
  static constexpr int kListId = 401;
  static constexpr int kAutoId = 501;
  static constexpr int kClearCodesId = 502;
  static constexpr int kAddId = 503;
  static constexpr int kDeleteId = 504;
  static constexpr int kChangeId = 505;
  static constexpr int kImportId = 506;
  static constexpr int kExportId = 507;
  static constexpr int kByCountId = 101;
  static constexpr int kByDiameterId = 102;
  static constexpr int kByTCodeId = 103;
  static constexpr int kReverseId = 201;
  static constexpr int kPlusId = 202;
  static constexpr int kFormatId = 510;
  static constexpr int kAssignId = 508;
  static constexpr int kClearSymbolsId = 509;
  static constexpr int kHelpContext = 4165;
  static constexpr int kLineSize = 100;
  // The file kind of tool definitions and the chooser's titles.
  static constexpr int kToolFileKind = 12;
  static constexpr int kImportTitle = 32245;
  static constexpr int kExportTitle = 32244;

  // The design's tools are recounted, then copied into the working list;
  // dialogs runs the file chooser (null: no import or export); units reads
  // and writes the lengths (null: the program's).
  DrillToolsDialog(PCBDesign* design, CCommandDialogs* dialogs, PCBUnits* units = nullptr);

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;
  int OnDrawItem(int id, DRAWITEMSTRUCT* item) override;
  int OnMeasureItem(int id, MEASUREITEMSTRUCT* item) override;
  DlgPosition* GetPositionRecord() override;

  // The list line of a tool (empty: the tool has none).
  std::string FormatLine(const PCBDrillTool& tool);
  const PCBDrillToolTable& Working() const { return m_working; }
  PCBDrillTool* Current() const { return m_current; }

  // Where the dialog was last closed.
  static DlgPosition savedPosition;

 private:
  PCBUnits& Units() const;
  void Refresh();
  void ShowSelected();
  void ShowTool(const PCBDrillTool* tool);
  void UpdateButtons();
  void LeaveField(int id);
  bool ReadFields(double* diameter, int* tCode, int* feed, int* speed);
  void Refuse(int id, const std::string& text);
  void AddOrChange(bool add);
  // The tool gives up its definition: kept without code, feed, speed and
  // symbol when it drills holes, else removed and deleted.
  void Undefine(PCBDrillTool* tool);
  void DeleteTool();
  void AutoCodes();
  void ClearCodes();
  void AssignSymbols();
  void ClearSymbols();
  void ExportTools();
  void ImportTools();
  void StoreAndClose();
  std::string DiameterText(double diameter);

  PCBDesign* m_design;
  CCommandDialogs* m_dialogs;
  PCBUnits* m_units;
  PCBDrillToolTable m_working;
  PCBDrillTool* m_current = nullptr;
  int m_widths[kColumns] = {};
  int m_tabs[kColumns] = {};
};

class DrillSymbolStyleDialog : public PCBDialog {
 public:
  static constexpr int kHeightId = 301;
  static constexpr int kScaleId = 302;
  static constexpr int kWeightId = 303;
  static constexpr int kHelpContext = 4166;
  static constexpr double kDefaultHeight = 0.05;
  static constexpr double kDefaultWeight = 0.001;

  // settings (may be null) is edited in place; without a symbol text style
  // the dialog makes one, which the settings take when the dialog goes if
  // they still have none.
  explicit DrillSymbolStyleDialog(PCBCamSettings* settings, PCBUnits* units = nullptr);
  ~DrillSymbolStyleDialog() override;

  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnCommand(int id, WPARAM wParam) override;

  // The position button of a stored position code (103 for one without).
  static int ButtonOfPosition(int code);
  // The code of a position button, -1 for another id.
  static int PositionOfButton(int id);

 private:
  PCBUnits& Units() const;
  double ReadLength(int id, double fallback);
  void ShowLength(int id, double inches);

  PCBCamSettings* m_settings;
  PCBUnits* m_units;
  std::unique_ptr<TextStyle> m_own;
  TextStyle* m_style = nullptr;
};
