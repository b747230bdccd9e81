// The captions of the plot windows: the names of the data files a window
// shows, fitted to the room a caption has, behind the window's letter when
// more than one window is open and its completion percentage while the
// simulator still writes a file.
#pragma once

#include <string>
#include <vector>

class PlotWindow;
class ZovadDocument;

struct WindowTitleInput {
  std::vector<std::string> files;  // the data files' paths, as the user named them
  int windowCount = 1;             // plot windows open
  int letter = 1;                  // the window's number (1 A, 27 AA)
  bool live = false;               // a file is still being written
  int percent = 0;                 // how much of it is written
};

// The file part: the names joined with ", ", each shortened alike so that
// the whole fits 70 characters (66 with several windows, 5 less with a live
// file); a file in a checkpoint directory ("chkpoint.N") gets "-N".
std::string PlotWindowTitleFiles(const WindowTitleInput& in);
// The whole caption: "(B) " before the files with several windows; with a
// live file "(B: 45%)" with several windows, "(45%)" with one.
std::string PlotWindowTitleText(const WindowTitleInput& in);

// Sets the caption of the window of a document's view from its files.
void UpdatePlotWindowTitle(PlotWindow* window, const ZovadDocument& doc);
