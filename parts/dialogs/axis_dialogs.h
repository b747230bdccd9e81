// The model editor's plot scaling dialogs: the x axis (range, scale and the
// variable that tells a curve family's traces apart), the y axes (auto or
// user range and scale of each) and the family variable's list. Each works
// on the current plot of the current plot window and the part's spec curve
// the window shows; every change is stored with that curve, so that the plot
// is drawn the same way when the part is opened again, and recorded as the
// keyword lines the dialog reads back in command-file playback.
#pragma once

#include <string>

#include "plot/model/plot_records.h"
#include "zovad/dialogs/cmd_dialog.h"

class device;
struct specTrace;

// The family variable of trace set by its number: -1 the temperature (the
// nominal value 27 degrees), n >= 0 the n-th parameter the trace offers
// (its current value). The family keeps that one value. False, with
// nothing changed, for a number the trace does not offer.
bool setFamilyVariable(specTrace& trace, const device& part, int number);
// The family variable's number as setFamilyVariable takes it.
int familyVariableNumber(const specTrace& trace);

// "Select Trace Variable" (DLGXVAR): "temperature" and the parameters the
// trace offers; OK, a double click or the space key sets the family
// variable and marks the part modified.
class traceVarDialog : public CCmdDialog {
 public:
  traceVarDialog(specTrace* trace, device* part);
  // The number of the variable last set (-1 temperature); valid after a
  // result 1.
  int chosen() const { return m_chosen; }

  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;
  int OnVKeyToItem(int key, HWND listBox) override;

 private:
  // The selected line applied; false when none is selected.
  bool applySelection();
  specTrace* m_trace;
  device* m_part;
  int m_chosen = -1;
};

// "X Axis Settings" (DLGXAXIS) of the data-sheet curve titled title of part.
class xAxisDialog : public CCmdDialog {
 public:
  xAxisDialog(device* part, const char* title);

  void Replay() override;
  // Applies the values (result 1) and records the changes and the answer
  // word.
  int Record() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;

  double low = 0, high = 0;
  char unit = ' ';
  int logarithmic = 0;
  std::string variable;  // the family variable's number as text

 private:
  void takeValues();
  // The checks of OK: false after the message that keeps the dialog open.
  bool checked() const;
  bool readRange();
  device* m_part;
  std::string m_title;
  bool m_taken = false;
  bool m_userRange = false;
  double m_shownLow = 0, m_shownHigh = 0;
  int m_startLog = 0;
  std::string m_startVariable;
};

// "Y Axis Settings" (DLGYAXIS) of the current plot's y axes.
class yAxisDialog : public CCmdDialog {
 public:
  yAxisDialog(device* part, const char* title);

  void Replay() override;
  int Record() override;
  int OnInitDialog() override;
  int OnControl(int id, int code, LPARAM lParam) override;

  struct axisValues {
    int autoRange = 1;
    double low = 0, high = 0;
    char unit = ' ';
    int logarithmic = 0;
    std::string title;
  };
  int axisCount = 0;
  int current = 0;
  axisValues axes[kMaxYAxes];

 private:
  void takeValues();
  bool checked() const;
  bool readRange();
  void showAxis();
  device* m_part;
  std::string m_title;
  bool m_taken = false;
  axisValues m_start[kMaxYAxes];
};
