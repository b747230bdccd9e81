// The stimulus editor's command files: the log that records what the user
// does (File Log_Commands, the start-up log), running a command file (File
// Run_Commands, the start-up command file), and the display-state block a
// library keeps behind its header (";!" lines): filled from the current
// plot before a save, and run against a new window when the file opens.
//
// The playback state is the plot engine's (plot/commands/command_file.h):
// g_playback.active is the current command source, g_playback.running the
// command file run as a whole, g_playback.commandLog the recorder. The
// lines themselves run through the program's command interpreter, which
// the frame hands in (tvCommandFileFrame::play).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/window/wintypes_ui.h"
#include "tivak/model/stim_kinds.h"
#include "tivak/model/stim_library.h"

class CommandSource;
class stimWindowState;
class tvMenu;
class wlMenu;
class PlotAxis;

// The version and the program the log's title line names.
inline constexpr char kTivakLogVersion[] = "8.0";
inline constexpr char kTivakLogProgram[] = "Stimulus Editor";

// File Log_Commands and File Run_Commands: group 4096, items 6 and 7.
constexpr UINT kTivakFileGroup = 4096;
constexpr UINT kTivakLogCommandsItem = 6;
constexpr UINT kTivakRunCommandsItem = 7;

// What command files ask of the program's main frame.
class tvCommandFileFrame {
 public:
  virtual ~tvCommandFileFrame() = default;
  // The owner of the file dialogs.
  virtual HWND mainWindow() = 0;
  // The main menu (the check mark of Log Commands); null while none.
  virtual wlMenu* menu() = 0;
  // The menu and toolbar states brought up to date.
  virtual void refreshMenus() = 0;
  // Runs the lines of source through the command interpreter as menu
  // commands: 0 when the source ran out, else the answer of the box that
  // ended the playback.
  virtual int play(CommandSource& source) = 0;
};
// The frame the commands below use (null: none; set by the program).
void useCommandFileFrame(tvCommandFileFrame* frame);
tvCommandFileFrame* commandFileFrame();

// The string-table text id with its one printf field filled in.
template <typename Value>
std::string tvTextWith(UINT id, Value value) {
  const std::string pattern = stimText(id);
  const int n = std::snprintf(nullptr, 0, pattern.c_str(), value);
  if (n < 0) return pattern;
  std::string out(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern.c_str(), value);
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A "." in the name after its last path separator.
bool tvHasExtension(const std::string& name);

// The program's command-file frame over its menu: the menu's frame
// window, its refresh and its interpreter over the command table. While
// it lives it is the frame, and File Log_Commands and File Run_Commands
// are the menu's handlers of 4102 and 4103.
class tvMenuCommandFiles : public tvCommandFileFrame {
 public:
  explicit tvMenuCommandFiles(tvMenu& menu);
  ~tvMenuCommandFiles() override;
  tvMenuCommandFiles(const tvMenuCommandFiles&) = delete;
  tvMenuCommandFiles& operator=(const tvMenuCommandFiles&) = delete;

  HWND mainWindow() override;
  wlMenu* menu() override;
  void refreshMenus() override;
  int play(CommandSource& source) override;

 private:
  tvMenu& m_menu;
};

// Starts recording into path as given ("wt", an existing file replaced),
// its first line the title "*Command file created by Stimulus Editor
// version 8.0 -- " and the suite clock's 24-character ctime. A recorder
// already open is closed first. True when recording runs; a file that
// cannot be written leaves recording off without a word.
bool openCommandLog(const char* path);
// Stops recording (the file closed) and takes the check mark off; nothing
// when no log is open.
void closeCommandLog();
// File Log_Commands: stops the log when one runs, else asks for a file
// (".cmd" added to a name without an extension) and starts it. Writes no
// line of its own.
void cmdLogCommands();
// File Run_Commands: nothing while a command file runs; else asks for a
// file and runs it with the log set aside. Writes no line.
void cmdRunCommands();
// Runs the command file at path as a whole (the start-up command file):
// the log stays open, so what the file does is recorded. A file that
// cannot be opened runs nothing. The interpreter's answer, -1 when a file
// already runs or no frame is there (said in a box).
int runCommandFile(const char* path);

// The current plot's rows and axes, as the display-state block writes
// them: names in row order, the x axis and the first y axis (null: a plot
// without analog rows gives no y lines), the plot's universe and minimum
// resolutions.
struct tvPlotDisplay {
  std::vector<std::string> digitalRows;
  std::vector<std::string> analogRows;
  const PlotAxis* xAxis = nullptr;
  const PlotAxis* yAxis = nullptr;
  bool autoUniverse = true;
  double xUniverseEnd = 0;
  double yUniverseLow = 0, yUniverseHigh = 0;
  double xMinResolution = 0, yMinResolution = 0;
};
// The block of that plot (the stimuli shown, digital rows first, and the
// axis settings in the order the axis settings dialog records them).
stimDisplayState displayStateOf(const tvPlotDisplay& plot);
// The library's next save writes that block (the state a library without
// a window keeps is the empty one).
void WriteDisplayState(stimLibrary& library, const tvPlotDisplay& plot);

// The current plot of the window's state (its records' current plot), as
// the block writes it; a window without records or plot gives no axes.
tvPlotDisplay displayOfCurrentPlot(const stimWindowState& state);
// The block of that plot into the window's library, for its next save.
void WriteDisplayState(stimWindowState& state);

// Runs the display-state block of the library's file (read, with its path)
// against the window that is now current: as a command file with the log
// set aside and the current source restored afterwards, its temporary file
// removed, and the library left unmodified. The interpreter's answer; 0
// when the file had no block.
int runDisplayCommands(stimLibrary& library);
