// The footprint editor's pin tools: single pins clicked one by one or a
// row that completes itself from three clicks ("&Pins...", the Draw Pin
// button), and lettered pin arrays from three clicks ("P&in Array...").
// The ring tool (fp_radial_tool.h) shares their base.
//
// A run's pins are drawn as they are made but enter the design only when
// the tool goes: everything one run made (a clicked row, a completed row,
// an array, a ring) is one undo step, so a single Undo takes the whole
// run back.
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/fp_pin_dialogs.h"
#include "board/geometry/shapes.h"

class FPPin;
class PCBLayer;

// The warning of a pin name that cannot be stepped (fp_tools.kres).
inline constexpr unsigned kTextPinNumberFormatError = 10651;  // "Format error in pin number: "

// The base of the tools that place footprint pins: the current name, the
// clicked points, the dialog's settings, the layer pair and the pins made
// in this run.
class PCBFootprintPinTool : public PCBTool {
 public:
  // A pin name holds at most 99 characters; a longer joined name (row and
  // column of an array) makes no pin.
  static constexpr int kNameSize = 100;
  static constexpr std::size_t kLongestName = 100;

  // Accepts Backspace besides the buttons and Escape. The derived tool
  // runs its dialog and enters its first state.
  explicit PCBFootprintPinTool(PCBWindowCanvas* canvas);
  // The end of the run: the prompt is cleared; the pins made in this run
  // enter the design in one new edit step, in the order they were made.
  ~PCBFootprintPinTool() override;

  int IsEditTool() override { return 1; }

  // The name the next pin gets.
  char name[kNameSize] = "";
  // The clicked points, in click order.
  std::vector<PCBPoint> clicked;
  // What the dialog set.
  FPPinSettings settings;
  // The layer span of the pins, taken when the dialog closed with OK.
  PCBLayer* firstLayer = nullptr;
  PCBLayer* lastLayer = nullptr;
  // The pins made in this run and not yet in the design (owned until the
  // run ends).
  std::vector<FPPin*> made;

  // The highest pin name of the footprint stepped once ("1" for a
  // footprint without pins) into out (kNameSize): false when it cannot be
  // stepped (out then holds the unstepped name).
  static bool NextPinName(PCBDesign* design, char* out);

 protected:
  // After the dialog's OK: the design gets its padstacks when it has none,
  // the style box lists padstacks and the layer pair follows the SMT and
  // side settings. False when the design has no layers or padstacks to
  // give the pins (the tool cannot start).
  bool PrepareToPlace();
  // The pin named pinName at (x, y) turned by angle degrees, with the
  // style box's padstack (its id looked up anew, a new name added to the
  // design's table) and the layer pair; it joins the run and is drawn.
  // Null when no pin can be made (a name over 100 characters, no design).
  FPPin* PlacePin(const char* pinName, double x, double y, double angle);
  // Steps buffer up (IncrementName) or back (DecrementName); a name that
  // cannot be stepped is shown in the warning 10651 and the tool ends:
  // false then.
  bool StepUp(char* buffer);
  bool StepBack(char* buffer);
  // The warning 10651 followed by pinName.
  static void ShowFormatError(const char* pinName);
  // The newest clicked point and the newest pin of the run go (the pin
  // erased from the window): false when the run has no pin.
  bool DropNewest();
  // Every pin of the run is erased and deleted; the clicked points go.
  void DropRun();
  // The name the next pin gets: name (the array: row and column).
  virtual std::string CurrentName() const;
  // "Place pin " and the current name in the prompt, the pencil cursor.
  void ShowPlacePrompt();
  // A click: the point is kept and the pin of the current name made there.
  // False when no pin could be made (the tool ended).
  bool ClickPin();
  // The first state of the completing forms: a click places a pin, steps
  // name and goes to state 2; the right button or Escape ends the tool.
  void HandleFirstClick();
  // The states of the manual forms: in 3 and 4 a click places a pin and
  // steps name (then state 4); in 4 Backspace takes the newest pin back and
  // steps name back (nothing once the run has none); the right button or
  // Escape ends the tool keeping the pins.
  void HandleManualClick();
  // The canvas's current point (the grid-snapped cursor).
  PCBPoint ClickPoint() const;
  // The event of the current run of a handler (right button without a
  // canvas).
  int EventCode() const;
};

// "&Pins..." (mode 0, with the "Draw Pins" dialog) and the Draw Pin button
// (mode 1: no dialog, no auto-completion). With auto-completion and more
// than three pins wanted, three clicks set the pattern that the rest of the
// row repeats (states 1, 2); else every click places one pin (states 3, 4).
class PCBPinTool : public PCBFootprintPinTool {
 public:
  PCBPinTool(PCBWindowCanvas* canvas, int mode);

  void PromptState1() override;
  void PromptState2() override;
  void PromptState3() override;
  void PromptState4() override;
  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  void HandleState4() override;

  // From the three clicked points P1, P2, P3: the pins after the third,
  // up to the number of pins, each at the previous one plus P2 - P1 (odd
  // index) or P3 - P2 (even index). Ends the tool.
  void AutoComplete();

  int mode = 0;
};

// "P&in Array...": the first click is the first pin, the second the next
// row, the third the next column; the rest of the rows x columns array is
// generated (states 1, 2). Without auto-completion every click places the
// next row's pin of one column (states 3, 4).
class PCBPinArrayTool : public PCBFootprintPinTool {
 public:
  explicit PCBPinArrayTool(PCBWindowCanvas* canvas);

  void PromptState1() override;
  void PromptState2() override;
  void PromptState3() override;
  void PromptState4() override;
  void HandleState1() override;
  void HandleState2() override;
  void HandleState3() override;
  void HandleState4() override;

  // The rows x columns array from the three clicked points (the clicked
  // pins are not made again), the rows and columns named with the skip
  // rule. Ends the tool.
  void GenerateArray();

  // The start row and column after the footprint's highest pin name:
  // "12C" -> 13, D; "8" -> A, 9; "AB" -> AC, 1; "B12" -> C, 13; a step
  // that fails gives A, 1. Both buffers hold kNameSize.
  static void StartNames(const char* highest, char* row, char* column);
  // IncrementName, then once more for each letter I, O, S, X, Y, Z (in
  // this order) whose skip flag is on and that the whole name equals
  // (letter case aside): false when a step failed.
  static bool StepSkipping(char* name, const int skip[6]);

  // The name the next pin's column part gets (name holds the row part).
  char column[kNameSize] = "";

 protected:
  std::string CurrentName() const override;

 private:
  // State 2's refusal of a click that gives no row or column step.
  bool IsNoDelta(const PCBPoint& at) const;
};
