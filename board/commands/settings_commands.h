// The Configure commands that edit a board's working settings through
// their dialogs: the snap grids, the selection filter, the program
// options, the manufacturing minimums and the drill symbols. Each copies the settings into
// its record, lets the dialog edit the copy and stores it on OK; Cancel
// changes nothing. None of them makes an undo step.
#pragma once

#include <cstdint>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/model/cam_settings.h"
#include "board/model/drc_rules.h"
#include "board/model/interaction_options.h"
#include "board/model/padstack.h"
#include "common/command_dialogs.h"

// The prompts the settings commands show.
enum PCBSettingsCommandText : unsigned {
  PCB_SETTINGS_TEXT_SNAP_GRID = 27446,         // "Edit the snap grid parameters as needed."
  PCB_SETTINGS_TEXT_OPTIONS = 27449,           // "Edit the options as needed."
  PCB_SETTINGS_TEXT_SELECTION_FILTER = 27450,  // "Edit the selection filter items as needed."
  PCB_SETTINGS_TEXT_DRILL_SYMBOLS = 27451,     // "Edit the drill symbol items as needed."
  PCB_SETTINGS_TEXT_RATSNEST_TITLE = 27467,    // "Ratsnest Display"
};

// "DLGSNAPGRID": the current grid (spacing in inches, the snap and display
// bits and the further word; hasCurrent 0 when the dialog dropped it) and
// the list of spacings, in list order. IDOK when confirmed.
struct CSnapGridRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGSNAPGRID";
  int hasCurrent = 1;
  double spacing = 0.0;
  std::uint32_t flags = 0;
  std::uint32_t extra = 0;
  std::vector<double> grids;
};

// "DLG_CFG_SEL_FILTER": the selection filter word.
struct CSelectionFilterRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLG_CFG_SEL_FILTER";
  std::uint32_t word = 0;
};

// "DLGCGD": the options (their repaint fields from the view's repaint
// style) and "Save Settings".
struct COptionsRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCGD";
  PCBOptions options;
  int saveSettings = 0;
};

// "DLG_DESIGN_RULES": the six minimums in the rule check's order
// (inches). The dialog itself asks whether to check the board again after
// a change; checkBoard is its answer (1: check the whole board).
struct CMfgRulesRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLG_DESIGN_RULES";
  double values[PCB_MIN_COUNT] = {};
  int checkBoard = 0;
};

class PCBSnapGridCommand : public PCBTool {
 public:
  explicit PCBSnapGridCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The grid dialog; on OK a changed current grid is taken and the board
  // drawn again, a changed list replaces the settings' one, and the grid
  // box shows the current grid again.
  void Execute() override;
  int IsSettingsCommand() override { return 1; }

  CSnapGridRecord record;
  // Set when the board was drawn again.
  int redrawn = 0;
};

class PCBSelectionFilterCommand : public PCBTool {
 public:
  explicit PCBSelectionFilterCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
  int IsSettingsCommand() override { return 1; }

  CSelectionFilterRecord record;
};

class PCBOptionsCommand : public PCBTool {
 public:
  explicit PCBOptionsCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The options dialog; on OK, Apply.
  void Execute() override;
  // Stores the record's options (a zoom factor not above 0 keeps the one in
  // use), gives the view its new repaint style and redraws what that
  // needs, marks the design changed (its file carries the options) and,
  // with "Save Settings", writes every option to the ini file.
  void Apply();

  COptionsRecord record;
  // Set by Apply when the auto-save interval changed: the window restarts
  // its auto-save countdown.
  int autoSaveChanged = 0;
  // What Apply drew: 0 nothing, 1 the board again for the current layer
  // to come on top, 2 the board after a change of the painting.
  int redraw = 0;
  // Set by Apply when an ini write failed.
  int saveFailed = 0;
};

class PCBMfgRulesCommand : public PCBTool {
 public:
  explicit PCBMfgRulesCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  // The minimums dialog; on OK the rule check takes the values. When the
  // copper or the drill clearance moved by 0.0001 or more, every area
  // fill's copper is poured again.
  void Execute() override;

  CMfgRulesRecord record;
};

// "DLGCPS": copies of the design's padstack definitions (owned) and the
// canvas the dialog edits them with. IDOK when the user confirmed them.
struct CPadstacksRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCPS";
  PCBPadstackTable edited;
  PCBWindowCanvas* canvas = nullptr;
};

// "DLGCPADSTYLE": the design's definitions (not owned) and the one chosen,
// at first the definition of the settings' current padstack name (null
// when the design has none of that name).
struct CPinStyleRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGCPADSTYLE";
  PCBPadstackTable* padstacks = nullptr;
  PCBPadstack* chosen = nullptr;
};

// "&Padstacks...": the design's padstacks (the default library's when it
// has none) edited as copies. On OK the design takes the edited list, is
// marked changed, every item finds its definition again by name and the
// board is drawn again.
class PCBPadstacksCommand : public PCBTool {
 public:
  explicit PCBPadstacksCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;

  CPadstacksRecord record;
};

// The footprint view's "&Pin...": the padstack its new pins take. On OK
// the chosen definition's name becomes the settings' current padstack.
class PCBPinStyleCommand : public PCBTool {
 public:
  explicit PCBPinStyleCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
  int IsSettingsCommand() override { return 1; }

  CPinStyleRecord record;
};

// "&Ratsnest Display...": the design's nets, in list order, ticked while
// their connection lines are shown. On OK the ticked nets show them, the
// others hide them, and the board is drawn again.
class PCBRatsnestDisplayCommand : public PCBTool {
 public:
  explicit PCBRatsnestDisplayCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;
};

// "DLGNCDSTYLE": a copy of the design's output settings, whose drill
// symbol style (the symbol bits, the symbol size and the symbols' text
// style) the dialog edits.
struct CDrillSymbolsRecord : CDialogRecord {
  static constexpr const char* kTemplate = "DLGNCDSTYLE";
  PCBCamSettings settings;
};

// "Drill Sy&mbols...": the drill symbol style of the design's output
// settings. On OK the design takes the edited settings (marked changed
// when they differ, as its board file carries them) and the board is
// drawn again.
class PCBDrillSymbolsCommand : public PCBTool {
 public:
  explicit PCBDrillSymbolsCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}
  void Execute() override;

  CDrillSymbolsRecord record;
};

// "Cycle Styles" (mode 0): the style box steps to the next kind of style
// (trace, lines and arcs, text, padstack, trace again); mode 1: the layer
// box changes between layers and layer pairs. The constructor does the
// work; the view builds the command and lets it go without running it.
class PCBCycleStylesCommand : public PCBTool {
 public:
  PCBCycleStylesCommand(PCBWindowCanvas* canvas, int mode);
};
