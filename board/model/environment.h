// The working settings of one board design, saved in its board file as the
// "*Environment" record: the interaction options, the selection filter,
// the trace, graphic and text styles with their current entries, the snap
// grids, the current pad stack name, the modes of the main window's style
// and layer boxes, the view lines, and the backward-annotation log and the
// change-order link with their status lines.
// It is also the board's units: lengths are stored in inches and shown in
// the unit of its options, read afresh at every conversion, so a millimetre
// board opened after a mil one shows millimetres.
//
// Every design owns one (PCBDesign::GetEnvironment); the application owns
// one more. Exactly one is current: it is the installed board units
// (GetBoardUnits), the active document's or else the application's. It
// carries the shared library lists' operations (library_lists.h): the
// first environment made in the program makes the lists.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/interaction_options.h"
#include "board/model/library_lists.h"
#include "board/model/pcb_item_list.h"
#include "board/model/pcb_units.h"
#include "board/model/selection_filter.h"
#include "board/model/snap_grids.h"
#include "board/model/style_lists.h"
#include "board/model/view_record.h"
#include "common/ptrlist.h"
#include "platform/window/wintypes_ui.h"

class BackwardEcoLog;
class CManagedFile;
class PCBDesign;
class PCBEcoLink;
class PCBItemContext;

enum PCBEnvironmentRecordMessage : int {
  BOARD_MSG_ENVIRONMENT_SYNTAX = 10329,  // "*Environment : syntax error: "
  BOARD_MSG_NO_TEXT_EDITOR = 10197,      // "Can't open file because no text editor is specified."
  BOARD_MSG_FILE_IN_USE = 10300,         // "The file is being used by another application "
};

// The longest current pad stack name.
constexpr int kPadstackNameLength = 100;

// The selection filter of a new environment: bits 0, 1, 2, 4 to 9 and 12.
constexpr std::uint32_t kDefaultSelectionFilter = 0x13F7;

// The options record a new environment starts from: the suite ini
// settings of the program's section (units, rotation step, pin snap
// threshold, zoom, view fit, auto-pan, pan steps, auto-save and the
// switches), as they stand now.
PCBOptions DefaultOptionsFromSettings();

// A change-order status time as the board file shows it to people: the
// local time's years since 1900, month from 0, day, hour, minute and second,
// "%02d" each and joined by ":" (all "00" when the time cannot be turned
// into local time).
std::string ChangeOrderDateText(std::int64_t seconds);

class PCBEnvironment : public PCBUnits, public PCBLibraryLists {
 public:
  // The settings of design (null: the application's): every part at its
  // defaults, the options from the ini settings; the first one made in the
  // program makes the shared library lists.
  explicit PCBEnvironment(PCBDesign* design = nullptr);
  // Deletes the clipboard's items; a current environment going away leaves
  // the application's current.
  ~PCBEnvironment() override;

  // --- the current environment
  // The application's environment, made on first use.
  static PCBEnvironment* Application();
  // The current environment: the installed one, else the application's.
  static PCBEnvironment* Current();
  // Installs env as the current environment and the board units (null:
  // none, so the application's is current and the board units are those
  // of no board window until the application installs its own); answers
  // the one installed before (null for none).
  static PCBEnvironment* SetCurrent(PCBEnvironment* env);

  PCBDesign* GetDesign() const { return m_design; }

  // --- options
  void CopyOptionsIn(const PCBOptions& options) { m_options = options; }
  void CopyOptionsOut(PCBOptions* options) const {
    if (options != nullptr) *options = m_options;
  }
  PCBOptions& GetOptions() { return m_options; }
  const PCBOptions& GetOptions() const { return m_options; }
  double GetPinSnapThreshold() const { return m_options.snapToPinThreshold; }
  double GetFinePanStep() const { return m_options.panFine; }
  double GetCoarsePanStep() const { return m_options.panCoarse; }
  double GetZoomFactor() const { return m_options.zoomScale; }
  double GetViewFitFraction() const { return m_options.zoomFit; }
  int IsOnLineDrc() const { return (m_options.flags & PCB_OPT_ONLINE_DRC) != 0 ? 1 : 0; }
  int IsDrcWarning() const { return (m_options.flags & PCB_OPT_DRC_SOUND) != 0 ? 1 : 0; }
  int IsOptimizeRats() const { return (m_options.flags & PCB_OPT_OPTIMIZE_RATS) != 0 ? 1 : 0; }
  int GetSecondOption() const { return m_options.traceAngleMode; }
  void SetSecondOption(int value) { m_options.traceAngleMode = value; }
  // The user unit: 1 mils, 2 millimetres.
  int GetUnits() const { return m_options.units; }
  void SetUnits(int units) { m_options.units = units == 2 ? 2 : 1; }

  // --- styles
  GraphicStyleList& GetGraphicStyles() { return m_graphicStyles; }
  TextStyleList& GetTextStyles() { return m_textStyles; }
  TraceStyleList& GetTraceStyles() { return m_traceStyles; }
  GraphicStyle* GetCurrentGraphicStyle() const { return m_graphicStyles.GetCurrent(); }
  TextStyle* GetCurrentTextStyle() const { return m_textStyles.GetCurrent(); }
  TraceStyle* GetCurrentTraceStyle() const { return m_traceStyles.GetCurrent(); }
  // Each makes style (an entry of its list) current, sets the style mode
  // (1 trace, 2 line/arc, 3 text) and shows the name in the main window's
  // style box.
  void SetCurrentTraceStyle(TraceStyle* style);
  void SetCurrentGraphicStyle(GraphicStyle* style);
  void SetCurrentTextStyle(TextStyle* style);
  // The pad stack name new vias take (at most 100 characters kept); sets
  // style mode 4 and shows the name.
  void SetCurrentPadstack(const char* name);
  const char* GetCurrentPadstack() const { return m_padstack.c_str(); }

  PCBStyleKind& GetStyleMode() { return m_styleMode; }
  PCBLayerChoice& GetLayerMode() { return m_layerMode; }

  // --- grids and filter
  SnapGridSettings& GetSnapGrids() { return m_grids; }
  double GetCurrentGrid() const { return m_grids.current; }
  // Makes spacing (inches) the grid in use and shows it in the main
  // window's grid box.
  void SetCurrentGrid(double spacing);
  std::uint32_t GetSelectionFilter() const { return m_filter.word; }
  void SetSelectionFilter(std::uint32_t word) { m_filter.word = word; }

  // Board items on their way to or from the clipboard (owned).
  PCBItemList& GetClipboardItems() { return m_clipboard; }

  // The view record as read (or as the board window last gave it), and
  // whether there is one: a board without it writes none until a window
  // shows it.
  const PCBViewSettings& GetViewSettings() const { return m_view; }
  int HasViewSettings() const { return m_hasView; }

  // --- where the board and its schematic stand
  // The log of the board's changes for the schematic (its "bcostatus"
  // line) and the change-order link (its "fcostatus" line), made with the
  // environment; the log is the design's (GetBackAnnotationLog).
  BackwardEcoLog& GetBackwardLog() { return *m_backwardLog; }
  PCBEcoLink& GetEcoLink() { return *m_ecoLink; }

  // --- the main window's boxes
  // Empties box, adds the names of the style mode's list and selects the
  // current one. Mode 4 lists the design's pad stacks a via can use, the
  // DEFAULTPADSTACK value when there is none, and selects the current pad
  // stack name (the first entry when it is not listed).
  void FillStyleCombo(HWND box);
  // In the style mode's list, the entry named exactly name becomes
  // current (null or a name not listed: the current entry again). In mode
  // 4 an empty or null name is the current pad stack, and a name the
  // design does not hold becomes the DEFAULTPADSTACK value.
  void SelectStyle(const char* name);
  // When step is set, the style mode steps 1 -> 2 -> 3 -> 4 -> 1; then
  // SelectStyle(null).
  void CycleStyleMode(int step);
  // Mode 1: the design's layers, mode 2: its layer pairs; the current one
  // selected. Without a design the box is emptied.
  void FillLayerCombo(HWND box);
  // Mode 1: the named layer becomes current (null: the current one
  // again). Mode 2: the pair of that text (null or not found: the current
  // pair) becomes current with its first layer.
  void SelectLayer(const char* name);
  // When toggle is set, mode 1 <-> 2; then SelectLayer(null).
  void ToggleLayerMode(int toggle);
  // One entry per snap grid as FormatLength gives it; the current grid's
  // text selected.
  void FillGridCombo(HWND box);
  // The current grid becomes ParseLength(text) (null: 0).
  void SelectGrid(const char* text);

  // --- the "*Environment" record
  // From its first line in line (a buffer of size bytes): each following
  // line goes to its part's reader by its first word (case aside); a line
  // whose first word begins with "*" ends the record and is answered; a
  // line of another word is passed over. A line without a word is 10329
  // (reported with the line) and ends the record. *status 0 or the first
  // part's error.
  char* ReadEnvironmentRecord(PCBItemContext* ctx, CManagedFile* file, char* line, int size, int* status);
  // "*Environment", the options, the selection filter, the view lines,
  // the trace, graphic and text styles, the snap grids and the status
  // lines; stops at the first failure: 0 or non-zero.
  int WriteEnvironmentRecord(PCBItemContext* ctx, CManagedFile* file);

  // --- units (the board units seam)
  double ToUserUnits(double inches) override;
  double FromUserUnits(double value) override;
  // The length in the user unit with its name ("%.8g", 10mil, 0.254mm),
  // with "UnitBestRepresentation" the other unit's text when it has fewer
  // digits after its point: 0 when it fitted in size - 1 characters, else
  // the whole text's length (the text is cut); -1 without a buffer.
  int FormatLength(double inches, char* buffer, int size) override;
  // The same in the user unit only.
  int FormatLengthPlain(double inches, char* buffer, int size);
  double ParseLength(const char* text) override;
  int GetUnitName(char* buffer, int size) override;
  SnapGridSettings* GetGridSettings() override { return &m_grids; }

  // --- the text editor
  // Opens file in the suite's text editor (INKVARETCMD of "KESTRAVA"): 1
  // when the file does not exist; 10197 after its message when no editor
  // is named; else RunEditorCommand's answer.
  int OpenInEditor(const char* file);
  // RunCommandOnFile(command, file) with the path in place of the first
  // "%f" anywhere in the arguments ("--open=%f" too), a file another
  // program holds being reported on the message list (10300 with the name)
  // and answered 10300.
  int RunEditorCommand(const char* command, const char* file);

 private:
  // The length in unit (1 mil, 2 mm) as "%.8g" and the unit name.
  static int FormatInUnit(int unit, double inches, char* buffer, int size);
  void ShowCurrentStyle(const char* name);

  PCBDesign* m_design;
  PCBOptions m_options;
  PCBSelectionFilter m_filter;
  GraphicStyleList m_graphicStyles;
  TextStyleList m_textStyles;
  TraceStyleList m_traceStyles;
  SnapGridSettings m_grids;
  PCBItemList m_clipboard;
  PCBViewSettings m_view;
  int m_hasView = 0;
  std::unique_ptr<BackwardEcoLog> m_backwardLog;
  std::unique_ptr<PCBEcoLink> m_ecoLink;
  std::string m_padstack;
  PCBStyleKind m_styleMode{PCB_STYLE_TRACE};
  PCBLayerChoice m_layerMode{PCB_LAYER_CHOICE_CURRENT};
};
