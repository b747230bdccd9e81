// The simulation message summary that the plot windows of one run share:
// the message list the simulator stored in the data file, the modeless
// summary dialog over it ("DLGMSGSUM"), and the windows that belong to it,
// whose identifiers its caption lists ("Simulation Message Summary
// (A)(B)"). A window points to at most one summary; the summary goes with
// its last window.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"

struct SimMessageList;
struct SimMessage;
struct PlotLabel;
class PlotWindow;
class CMsgSummaryDlg;

class CMsgSummary {
 public:
  // Takes the list; window is its first member.
  CMsgSummary(SimMessageList* list, PlotWindow* window);
  // Closes the dialog (as Cancel would), unlinks every member window and
  // frees the list.
  ~CMsgSummary();
  CMsgSummary(const CMsgSummary&) = delete;
  CMsgSummary& operator=(const CMsgSummary&) = delete;

  // Opens the dialog (nothing when it is open), the list filled from the
  // current document's sections when it is empty; then the caption.
  void Show();
  // Sends the open dialog Close.
  void CloseDialog();
  // Members, in the order they joined; the caption follows.
  void AddWindow(PlotWindow* window);
  void RemoveWindow(PlotWindow* window);
  // "Simulation Message Summary " and "(A)" per member window.
  std::string Title() const;
  // The open dialog's caption becomes Title().
  void UpdateTitle();

  SimMessageList* list;
  CMsgSummaryDlg* dialog = nullptr;
  HWND dialogWindow = nullptr;
  std::vector<PlotWindow*> windows;
  // Whether the message was plotted (its line carries the mark).
  bool IsPlotted(const SimMessage* message) const;
  void MarkPlotted(const SimMessage* message);
  // The dialog's window was destroyed: the summary forgets it.
  void DialogGone();
  // Plots a message with its cause (null: the dialog's selected one) in a
  // free member window, else in a new window: the cause's nodes in plot 0
  // and the message's own in a second plot sharing plot 0's x axis, each
  // message's mark (a point mark at its time) on its plot, the text (with
  // "Caused By:" and the cause's text) in the window's message pane, the
  // cursors on the time window. 1 when it was plotted.
  int PlotMessage(SimMessage* entry);
  // The texts shown in message panes, kept while the summary lives.
  std::deque<std::string> paneTexts;
  // The point marks placed at the plotted messages' times; a summary that
  // goes takes them out of its member windows.
  struct MessageMark {
    PlotWindow* window;
    PlotLabel* label;
    double x, y;
  };
  std::vector<MessageMark> marks;

  // The dialog's view of the list.
  int shownCount = 0;
  int currentIndex = 0;
  int minimumSeverity = 1;  // 1 INFO .. 4 FATAL
  bool dialogOpen = false;
  std::vector<const SimMessage*> plotted;
};

// What opens a new plot window on the data of window (the New Window
// command) for a message to be plotted in; it returns the new window with
// its records current, or null. The program puts it in place.
using MessageWindowOpener = PlotWindow* (*)(PlotWindow* window);
void SetMessageWindowOpener(MessageWindowOpener opener);
// Whether a window can take a message: not minimised, cursors off, one
// plot with at most one y axis, no traces and no labels.
bool WindowFreeForMessage(PlotWindow* window);

// The summary of a window (null: none).
CMsgSummary* WindowMessageSummary(const PlotWindow* window);
// Makes summary the window's (null: none); a former summary loses the
// window as a member.
void SetWindowMessageSummary(PlotWindow* window, CMsgSummary* summary);
// Whether summary is still the summary of some window (work posted for
// it may arrive after it went).
bool MessageSummaryAlive(const CMsgSummary* summary);
// The window is going: it leaves its summary, which is destroyed with its
// last member.
void MessageSummaryWindowClosed(PlotWindow* window);
