// Four small dialogs that other parts of the viewer open for one answer
// each: which analysis of a data file to show ("DLGANTYP"), whether to skip
// sections whose node names differ ("DLGCMPSN"), how much of a plot the
// digital area takes and how long digital trace names may be
// ("DLGDGPLTSZ"), and a general one-line text entry ("DLGEDIT1"). Their
// callers own what is done with the answer. InstallViewerQuestions puts the
// first two into the data layer's questions.
#pragma once

#include <string>

#include "zovad/dialogs/cmd_dialog.h"

// Which analysis to show: buttons 901 AC, 902 DC, 903 Transient, each
// enabled only when its bit (1, 2, 4) is in the mask. No Cancel: Escape
// does not close it. Replay reads one button word; the caller records.
class CAnalysisTypeDlg : public CCmdDialog {
 public:
  explicit CAnalysisTypeDlg(int mask);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override;
  void Replay() override;

  int mask;
};

// The answer a test run gives the analysis question in place of the user
// (a viewer started by another program has no test driver to press its
// buttons): the environment variable KSTV_ZOVAD_ANALYSIS holds "AC", "DC"
// or "Transient". The button code when the variable names a kind of the
// mask, else 0 (the question is then shown).
int PresetAnalysisAnswer(int mask);

// Skip the sections whose node names differ (904) or not (905). It neither
// reads nor writes command lines: while a command source plays the answer
// is 0, which its caller takes as 905.
class CInconsistentSectionsDlg : public CCmdDialog {
 public:
  CInconsistentSectionsDlg();
  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override;
};

// The digital share of a plot in percent and the length of digital trace
// names, each within its limits; -1 when its field was left empty. The
// result is 1 (OK) or 2 (Cancel); the lines "Plot Size n", "Name Size n"
// and the button word are recorded.
class CDigitalPlotSizeDlg : public CCmdDialog {
 public:
  CDigitalPlotSizeDlg(int minPercent, int percent, int maxPercent, int minNameLength, int nameLength,
                      int maxNameLength);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  DlgPosition* GetPositionRecord() override;
  void Replay() override;
  int Record() override;

  int editLength = 3;
  int minPercent, percent, maxPercent;
  int minNameLength, nameLength, maxNameLength;

 private:
  // Reads one edit: true with *value (-1 when empty) when it is empty or a
  // number within the limits; else the message line names the limits.
  bool ReadField(int id, int low, int high, const char* format, int* value);
};

// A one-line text entry: label, caption, initial text (null: empty), at
// most maxLength characters, the whole text selected when selectAll is
// set. 1 after OK (GetText is the entered text), 2 after Cancel. It reads
// and writes no command lines and always opens where its template puts it.
class CEditLineDlg : public CCmdDialog {
 public:
  CEditLineDlg(const char* label, const char* caption, const char* initial, int maxLength, bool selectAll);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  const char* GetText() const { return text.c_str(); }

  std::string label;
  std::string caption;
  std::string text;
  int maxLength;
  bool selectAll;
};

// Installs the analysis-type and inconsistent-sections dialogs as the data
// layer's questions (the program does at start-up).
void InstallViewerQuestions();
// Installs the section selection ("DLGSECTN") as the data layer's sections
// question. From then on a command file that opens a file of several
// sections must hold the chosen sections after the open.
void InstallSectionSelectQuestion();
