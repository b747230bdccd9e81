// The dialogs the footprint editor's pin tools open before they place
// anything: "Draw Pins" (single pins and auto-completed rows) and "Draw Pin
// Array" (lettered rows, numbered columns). Each edits the settings record
// of the tool that opened it; the ring tool's dialog edits the same record.
// A refused OK says why in a warning box and keeps the dialog open; what
// was stored before the failing check stays stored, so the user corrects
// only the field that was wrong.
#pragma once

#include "board/dialogs/pcb_dialog.h"

// The warning of a pin name field the dialogs refuse (fp_pin_dialogs.kres).
inline constexpr unsigned kTextBadPinNumberFormat = 10457;  // "Bad format for pin number: "

// What a pin tool asks of its dialog and remembers for its run.
struct FPPinSettings {
  // A name text holds at most 99 characters.
  static constexpr int kTextSize = 100;
  // The number of pins "Draw Pins" places in an auto-completed row: one
  // value for the whole program run, shared by every run of the dialog.
  static int pinCount;

  // The pins tool's first pin, the array tool's row start.
  char startPin[kTextSize] = "";
  // The array tool's column start.
  char columnStart[kTextSize] = "";
  // The ring tool's reference pin (decimal digits).
  char referencePin[kTextSize] = "";
  int rows = 24;
  int columns = 24;
  // Degrees between two pins of a ring.
  double angle = 45.0;
  int autoComplete = 0;
  // Skip the letters I, O, S, X, Y, Z (in this order) when the array's
  // rows and columns are lettered.
  int skip[6] = {1, 1, 1, 1, 1, 1};
  // Surface-mount pads, on the top side (1) or the bottom side (0).
  int smt = 0;
  int top = 1;
};

// The check both dialogs make of a pin name field: not empty, no blank.
bool IsPinNameText(const char* text);
// The whole number a count field gives: the text up to its first blank,
// read as a decimal integer. False (count untouched) when that part is
// empty or not a number.
bool ReadPinCountText(const char* text, int* count);

// "Draw Pins" (DLGFPPINS): 301 starting pin, 302 number of pins, 201
// auto-complete, 202 SMT with the side 101 Top / 102 Bottom, enabled only
// while SMT is ticked.
class DrawPinsDialog : public PCBDialog {
 public:
  static constexpr int kHelpId = 4156;
  enum Control : int {
    kTop = 101,
    kBottom = 102,
    kAutoComplete = 201,
    kSmt = 202,
    kStartPin = 301,
    kPinCount = 302,
  };
  explicit DrawPinsDialog(FPPinSettings* settings);
  int OnInitDialog() override;
  // OK checks and stores the fields; a click on SMT enables or disables
  // the sides.
  int OnButton(int id) override;

 private:
  // Top and Bottom follow the SMT box.
  void EnableSides();
  FPPinSettings* m_settings;
};

// "Draw Pin Array" (DLGFPARRAY): 301 row start, 302 column start, 303 rows,
// 304 columns, 201 auto-complete, 202 SMT, 203..208 skip I, O, S, X, Y, Z.
class DrawPinArrayDialog : public PCBDialog {
 public:
  static constexpr int kHelpId = 4157;
  enum Control : int {
    kAutoComplete = 201,
    kSmt = 202,
    kFirstSkip = 203,
    kRowStart = 301,
    kColumnStart = 302,
    kRows = 303,
    kColumns = 304,
  };
  explicit DrawPinArrayDialog(FPPinSettings* settings);
  int OnInitDialog() override;
  int OnButton(int id) override;

 private:
  FPPinSettings* m_settings;
};
