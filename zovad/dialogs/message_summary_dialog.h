// The simulation message summary dialog ("DLGMSGSUM"): modeless beside the
// plot windows, it lists the messages of its summary's list at or above a
// minimum severity, in columns ordered by the sort keys (section, time,
// type, device), and asks for the selected message to be plotted. It keeps
// its place in the settings "errorMsgDlgLeft" and "errorMsgDlgTop". It
// records and replays nothing.
#pragma once

#include <string>
#include <vector>

#include "zovad/dialogs/cmd_dialog.h"

class CMsgSummary;
struct SimMessage;
struct SimMessageList;

class CMsgSummaryDlg : public CCmdDialog {
 public:
  explicit CMsgSummaryDlg(CMsgSummary* owner);
  int OnInitDialog() override;
  int OnCommand(int id, WPARAM wParam) override;
  void OnDestroy() override;

  // The heading and the lines of the list as the keys and the minimum
  // severity give them (the list box filled from them when open).
  std::string Heading() const;
  std::vector<std::string> Lines();
  void FillList();
  // The message on line index of the list, or null.
  SimMessage* MessageOnLine(int index) const;

  CMsgSummary* owner;
  SimMessageList* list;

 private:
  void SortBy(int key);
  void PlotSelected();
  std::vector<SimMessage*> shown_;
};

// The column name of the sweep: "Frequency" for 'H', "Time" for 's', else
// "Sweep".
const char* SweepColumnName(char unitLetter);

// What a plot request of the dialog does (the program posts it as deferred
// work so that the dialog's handler ends first); none: nothing.
using MessagePlotRequest = void (*)(CMsgSummary* summary);
void SetMessagePlotRequest(MessagePlotRequest request);
