// The options dialog "DLGOPTIONS" ("Zovad Options"): the current plot
// window's display switches (trace symbols, trace colours, scroll bars,
// histogram divisions, mark data points, display evaluation, histogram
// statistics, highlighted error states) and the program's auto-update
// interval and cursor digits. OK applies and records one line block per
// changed value and writes the changed keys into the suite ini file; Reset
// puts the defaults in at once, and Cancel after Reset puts the values of
// the opening back. A playback reads the same lines.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

// One set of the dialog's values.
struct OptionValues {
  int statusLine = 1, toolbar = 1;
  int markData = 0, displayEval = 0, histStats = 1, highlightErrors = 1;
  int symbols = 1;        // 0 never, 1 auto, 2 always
  int colorScheme = 0;    // 0 normal, 1 match axis, 2 sequential per axis, 3 unique by file
  int scrollBars = 10;    // kChoiceAlways, kChoiceNever, kChoiceAuto
  int histDivisions = 10;
  int autoMode = 10;      // kAutoUpdateAuto, kAutoUpdateSeconds, kAutoUpdatePercent
  int autoSeconds = 1, autoPercent = 10;
  int cursorDigits = 5;
  bool operator==(const OptionValues&) const = default;
};

// The values as the current plot window and the program hold them now.
OptionValues CurrentOptionValues();

class COptionsDlg : public CCmdDialog {
 public:
  COptionsDlg();
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;
  // Takes the values; during playback reads the lines up to a button word.
  void Replay() override;
  // OK: the ranges tested (0 after the messages), then the changes applied
  // and recorded with "OK"; Cancel: a Reset undone, "Cancel" recorded.
  int Record() override;

  OptionValues values;  // being edited
  OptionValues start;   // at the opening
  int resetUsed = 0;

 private:
  // What a Reset changes beyond the dialog's values (every setting's text
  // and changed mark, and the window fields the settings are applied to),
  // taken before the first Reset so that Cancel can put it back.
  struct Snapshot {
    std::vector<std::string> texts;
    std::vector<int> changed;
    int saveEval = 0, nameLeftJustify = 0, printerLineWidth = 1, macroExpansionLimit = 0;
  };
  void TakeSnapshot();
  void PutSnapshotBack();
  Snapshot before_;

  void Reset();
  void Show();
  // The four number fields into values: false after "The %s must be
  // numeric.".
  bool ReadNumbers();
  static DlgPosition place_;
};

struct KeywordTable;
// The words of the options dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* OptionsDialogKeywords();
