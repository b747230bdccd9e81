// "Tivak Options" (DLGOPTIONS, DLGOPTIONSDIG when the editor offers digital
// stimuli only, DLGOPTIONSANA when analog only): the editor's own settings
// (repeat bars, fitting the axes, the trace symbols, the default bus radix
// and width, the passes of endless loops drawn, the default ranges).
//
// The dialog keeps each option's value at open beside its working value.
// Confirmed, the options that changed go into the settings, the settings
// are written out, and the changes of the switches and the choices are
// recorded as "<keyword> <word>" lines before the answer word. Reset puts
// every setting back to its default at once; a Cancel after it puts every
// setting back as it was before the dialog opened. Played back, the lines
// set the working values and the answer word applies them; a line of no
// keyword, or a word no choice knows, is passed over; a number that cannot
// be read, or a range no field would take, is out of step.
#pragma once

#include <string>
#include <vector>

#include "tivak/dialogs/dialog_values.h"

// The working values of the dialog. symbols: 0 never, 1 auto, 2 always.
struct tvOptionValues {
  int repeats = 1;
  int fitX = 1;
  int fitY = 1;
  int symbols = 1;
  int radix = kRadixHex;
  int width = 8;
  int iterations = 3;
  double xEnd = 1e-6;
  double yMin = 0;
  double yMax = 1;
};

class optionsDialog : public RadixDialog {
 public:
  optionsDialog();

  // The families the editor offers when the dialog was made (allowAD).
  bool digitalOnly() const { return m_allow == kAllowDigital; }
  bool analogOnly() const { return m_allow == kAllowAnalog; }

  const tvOptionValues& values() const { return m_values; }
  bool resetDone() const { return m_resetDone; }

  int Run(HWND owner) override;
  int OnInitDialog() override;
  int OnButton(int id) override;
  int OnControl(int id, int code, LPARAM lParam) override;
  void Replay() override;
  int Record() override;
  bool TakeReplayLine(const char* line) override;

 private:
  // Working and opening values from the settings and the current window.
  void load();
  void show();
  // Reset: every setting to its default, loaded and shown again.
  void reset();
  // The checks of OK over the fields; false with the first failing one
  // reported and focused.
  bool validate();
  // Writes the outcome of answer (1 OK, 2 Cancel); false when a value
  // fails its check and nothing is written.
  bool apply(int answer);
  // The radix list for the working width, preferring the radix at open.
  void fillRadix();

  int m_allow = kAllowBoth;
  tvOptionValues m_values;
  tvOptionValues m_opening;
  bool m_resetDone = false;
  // Every registered setting's value and changed mark before the first
  // Reset, put back by a Cancel after it.
  struct SavedSetting {
    int number = 0;
    double real = 0;
    std::string text;
    int mark = 0;
  };
  std::vector<SavedSetting> m_saved;
};

// The command-file keyword of code (3 .. 22), or null.
const char* optionsKeyword(int code);
