// Live update from the simulator: while the simulator still writes a data
// file, its plot windows grow by the rows written since the last step. The
// viewer asks the simulator how often to be told (".AutoUpdate. " and
// STOP, AUTO, SECONDS n or PERCENT n); the simulator sends "file
// auto_update", which the command language turns into menu command 3401,
// whose routine is OnAutoUpdate. The last step ("stop" on the next line)
// offers the summary of the simulation messages the run stored.
#pragma once

#include <string>

#include "platform/kernel/wintypes.h"

class DUzavuZer;
class PlotWindow;

// Kinds of SendAutoUpdateRequest.
constexpr int kAutoUpdateRequestStop = 1;
constexpr int kAutoUpdateRequestMode = 2;

// With a target (not 0) that program becomes the auto-update target. Kind 1
// sends ".AutoUpdate. STOP"; kind 2 the request of the current live-update
// mode; other kinds nothing. With no target known nothing is sent.
void SendAutoUpdateRequest(int kind, DWORD target);
// The program live updates come from (0 before any request named one).
DWORD AutoUpdateTarget();
// Kind 2 when any open plot window's document has a live data file (after
// the mode was changed).
void SendCurrentAutoUpdateMode();
// Every open plot window and its document's live data file stop counting
// as live (percentage 0); the first window becomes current again; the
// simulator is told to stop.
void StopAutoUpdate();
// Menu command 3401 ("file auto_update"): reads the one argument line of a
// playing source ("stop", or "Limit Rows: ..."), extends every window
// whose document has a live data file, and after the last step offers the
// message summary. Writes nothing to the command log.
void OnAutoUpdate();
// "One message occurred during simulation.\nView a summary of messages?"
// or "%d messages occurred ..." asked Yes/No ("Simulation Messages"): true
// for Yes.
bool AskShowSimulationMessages(int count);
std::string SimulationMessagesQuestion(int count);

// The live percentage of the document's first live data file (0 when it
// has none), and setting it (nothing when it has none).
int LiveDataPercent(const DUzavuZer& document);
void SetLiveDataPercent(DUzavuZer& document, int percent);
// The simulation messages of the document's sections from firstSection on,
// asked of each data file for its run of consecutive sections; the
// answers that came summed, within 16 bits.
int CountSimulationMessages(const DUzavuZer& document, int firstSection);

// The simulation message summary of a plot window being set up (a new
// window, or one set up again after an append, reuse set). A document that
// still grows (live update) finds its messages at the stop step instead.
// A window that has a summary keeps it when it serves that window alone,
// else leaves it for a summary of its own over a copy of the list; either
// list is then kept for several sections and filled again. A new window
// gets a summary when its data holds messages and, unless a command file
// opened it, the user is asked whether to see it. The current window is
// redrawn.
void SetUpMessageSummary(PlotWindow* window, const DUzavuZer& document, bool reuse);

// The number of open plot windows whose document's first data file has
// exactly this path (letter case counts); 0 for no path.
int CountWindowsShowingFile(const char* path);

// What the live update needs of the program's windows.
class LiveUpdateWindows {
 public:
  virtual ~LiveUpdateWindows();
  // The document the window shows, or null.
  virtual DUzavuZer* DocumentOf(PlotWindow* window) = 0;
  // Sets the window's caption afresh (its live percentage changed).
  virtual void RefreshCaption(PlotWindow* window) = 0;
};
// The program installs its windows (null: no window has a document).
void SetLiveUpdateWindows(LiveUpdateWindows* windows);
// The window's records and its document (through the installed windows)
// made current.
void MakeWindowCurrent(PlotWindow* window);
