// The axis settings dialogs of the current plot: "DLGXAXIS" (display range,
// scale, the part of the data used, Fourier, performance analysis, the x
// variable) and "DLGYAXIS" (range, scale and title of each y axis). Both
// replay their keyword lines from a playing command source, check every
// requested change before any is made, apply them in a fixed order and
// record each change as the lines that replay it.
#pragma once

#include "zovad/dialogs/cmd_dialog.h"

struct Plot;

// Controls of both dialogs.
constexpr int kAxisAuto = 101;          // radio: Auto Range
constexpr int kAxisUser = 102;          // radio: User Defined
constexpr int kAxisLinear = 103;        // radio
constexpr int kAxisLog = 104;           // radio
constexpr int kAxisLow = 301;           // range edits
constexpr int kAxisHigh = 302;
constexpr int kAxisTitle = 303;         // y: the title
constexpr int kAxisNumber = 801;        // y: the axis combo box
constexpr int kXAxisFull = 105;         // radio: Full data
constexpr int kXAxisRestricted = 106;   // radio: Restricted
constexpr int kXAxisUseLow = 304;       // use-data edits
constexpr int kXAxisUseHigh = 305;
constexpr int kXAxisFourier = 201;      // check box
constexpr int kXAxisPerformance = 202;  // check box
constexpr int kXAxisVariable = 501;     // button "Axis Variable..."
constexpr int kXAxisVariableText = 306; // static: the x variable

// Presets of CXAxisDlg: a change made without showing the dialog.
constexpr int kXPresetFourier = 0;      // toggle Fourier
constexpr int kXPresetLinear = 1;
constexpr int kXPresetLog = 2;
constexpr int kXPresetPerformance = 3;  // toggle performance analysis
constexpr int kXPresetShow = 4;         // show the dialog

class CXAxisDlg : public CCmdDialog {
 public:
  CXAxisDlg();
  ~CXAxisDlg() override;

  // Takes the fields from the plot; with a preset (and no playing source)
  // applies it; while a source plays reads the keyword lines.
  void Replay() override;
  // Checks, then applies and records the changes and the button word: 1,
  // or 0 when a check refused (nothing changed then).
  int Record() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  int plotIndex = -1;
  Plot* plot = nullptr;
  int autoRange = 1;
  double displayLow = 0, displayHigh = 0;
  char displayUnit = ' ';
  int linear = 1;
  int fourier = 0;
  int perfAnalysis = 0;
  int fullData = 1;
  double useLow = 0, useHigh = 0;
  int usePointCount = 0;
  char variableUnit = ' ';
  char variableName[80] = {};
  char startVariableName[80] = {};
  int variableChanged = 0;
  int interactive = 1;
  int preset = kXPresetShow;

 private:
  void TakeFields();
  void FourierRange(double* low, double* high) const;
  void ToggleFourier(bool on);
  bool ReadFields(bool display, bool use);
  bool Validate();
  int Apply();
  void ShowFields();
  void EnableFields();
  void ChooseVariable();
  bool m_taken = false;
  int m_startFourier = 0;
  int m_startPerf = 0;
  int m_startFull = 1;
  int m_startAuto = 1;
  int m_startLinear = 1;
  double m_startUseLow = 0, m_startUseHigh = 0;
};

class CYAxisDlg : public CCmdDialog {
 public:
  CYAxisDlg();
  ~CYAxisDlg() override;

  void Replay() override;
  int Record() override;

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  DlgPosition* GetPositionRecord() override;

  struct Axis {
    int autoRange = 1;
    int linear = 1;
    double low = 0, high = 0;
    char unit = ' ';
    char title[256] = {};
  };
  int plotIndex = -1;
  int axisCount = 0;
  int current = 0;
  Axis axes[3];

 private:
  void TakeFields();
  void ShowAxis(int k);
  bool StoreAxis(int k);
  bool Validate();
  bool m_taken = false;
  int m_startCurrent = 0;
};

struct KeywordTable;
// The words of the x-axis settings dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* XAxisDialogKeywords();
// The words of the y-axis settings dialog's replayed lines. The table ends with an entry whose text is null.
const KeywordTable* YAxisDialogKeywords();
