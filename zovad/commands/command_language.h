// The viewer's command language: every menu command as a line of two words
// ("View Fit"), recorded into a command log while the user works and played
// back from a command file or from a text another suite program sends. The
// lines are read and sent to the main window as menu commands by the plot
// engine's command sources (plot/commands/command_file.h, with the viewer's
// menu table kViewerMenuTable); this module owns the viewer's side: the
// command log and the running command file (File/Log Commands, File/Run
// Commands, the options -l and -c), received texts as a command source,
// the window identifiers ("A" ... "Z", "AA" ...) and the argument lines of
// the selection commands, and what the language asks of the program.
#pragma once

#include <string>

#include "plot/commands/command_file.h"

// The version the command log's header names.
constexpr char kViewerVersion[] = "8.0";

// Menu commands of the language's own routines.
constexpr unsigned kCmdLogCommands = 32775;
constexpr unsigned kCmdRunCommands = 32776;
constexpr unsigned kCmdSelectPlotWindow = 32932;

// What the language asks of the program; the program's main window fills
// it in and installs it (tests install a double).
class CommandLanguageHost {
 public:
  virtual ~CommandLanguageHost();
  // Makes plot window number (1 for "A") the active one: false when no open
  // window has that number (nothing changes then).
  virtual bool ActivatePlotWindow(int number) = 0;
  // The number of plots of the current plot window (0 without one).
  virtual int PlotCount() = 0;
  // Makes the first plot window whose data includes the loaded data file
  // name (matched as FindDataFileIndex matches) the active one: false when
  // no window shows it (nothing changes then).
  virtual bool ActivateWindowOfDataFile(const char* name);
};
void SetCommandLanguageHost(CommandLanguageHost* host);
CommandLanguageHost* GetCommandLanguageHost();

// The language's routines the program's main window sends its menu
// commands to first: 1 when id was one of them (and it ran), else 0.
int CommandLanguageOnCommand(unsigned id);

// The menu state of the language's items: 1 for Log Commands (checked
// while a log is recorded) and Run Commands (checked while a command file
// runs), both always enabled; 0 for any other id (*checked untouched).
int CommandLanguageMenuState(unsigned id, int* checked);

// --- the state of the language --------------------------------------------------------

// The command log being recorded, or null.
TextOutFile* CommandLog();
// The command file run by the user or by option -c, or null.
CommandSource* RunningCommandFile();
// The source that plays (the running file or a received text), or null;
// routines and dialogs read their argument lines from it.
CommandSource* CurrentCmdSource();
// True while the lines come from another program (a source plays and no
// command file runs).
bool PlayingReceivedText();

// Whether a dialog that refused its answer may run again. Not when that
// answer was played and the playback ended with it, nor when nobody gave
// it (a display without a user, where a dialog takes its default button:
// a command file whose last line opens the dialog): nothing is left to
// answer the dialog, and its default OK would give the same refused answer
// for ever. The routine then ends as the dialog's Cancel would; a user who
// typed the answer gets the dialog back.
class RefusedAnswerRetry {
 public:
  // Called before each run of the dialog: false when the previous run's
  // answer came from a playback that has ended since, or when a dialog
  // was answered by nobody since the previous run.
  bool Again();

 private:
  bool ran_ = false;
  bool played_ = false;
  unsigned long answeredByNobody_ = 0;
};

// Writes a line (printf-style) into the command log when one is recorded.
void CommandLogPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The next argument line of the playing source into buffer (at most
// kCommandLineRoom characters), or null when no source plays or it ended.
char* ReadArgumentLine(char* buffer, int size);

// --- command files and the log ------------------------------------------------------------

// Starts recording into path as given (option -l): 1, or 0 when the file
// cannot be written (recording stays off).
int StartCommandLog(const char* path);
// Stops recording (the file is closed); nothing when none runs. False when
// the log's file did not take every line (a full disk): said in a box.
bool StopCommandLog();
// File/Log Commands: stops recording when it runs, else asks for a file
// (".cmd" added to a name without a dot) and starts recording into it; a
// file that cannot be written leaves recording off without a word.
void OnLogCommands();
// File/Run Commands: asks for a command file (the question is not
// recorded) and runs it; nothing while a command file runs.
void OnRunCommands();
// Runs the command file at path (option -c): 0 when it ran to its end or
// could not be opened, 2 when the user stopped it.
int RunCommandFile(const char* path);

// --- texts from other programs -------------------------------------------------------------

// Plays a received text through the menu table, the previous source put
// back afterwards: the interpreter's answer (0, or 2 when a box stopped
// it).
int PlayReceivedText(const char* text);

// --- window identifiers and selection lines -----------------------------------------------

// "A" for window 1 ... "Z", then "AA" (27) ... "AZ" (52), "BA" (53) ...
std::string PlotWindowIdentifier(int number);
// The window number of an identifier line (trimmed, letter case ignored;
// one or two letters); 0 when it is none.
int PlotWindowNumber(const char* line);
// Records that plot window number became the active one
// ("Window Select_PlotWindow" and its identifier).
void RecordPlotWindowActivated(int number);
// Window Select_PlotWindow: reads the identifier line and activates that
// window; an empty or unreadable identifier gives "Invalid Plot Window
// Identifier '%s'", one that names no open window changes nothing.
void SelectPlotWindowCommand();

// A point line of View In, Out, Pan_new_center and Area ("%.15g, %.15g"
// recorded, "%lg, %lg" read): 1 with x and y, 0 when the line holds fewer
// than two finite numbers or no source plays.
int ReadPointArgument(double* x, double* y);
// The line of Plot Select: 1 with the plot number (1 to the number of
// plots of the current window), 0 for any other line (nothing is selected
// then) or when no source plays.
int ReadPlotNumber(int* plot);

// The argument lines of a trace selection: "search" and one line, or the
// plot ("Plot %d"), the y axis ("Y_Axis %d" or "Digital") and the name.
struct TraceSelectionLines {
  bool search = false;
  std::string searchLine;  // the line after "search"
  int plot = 0;            // from 1
  int axis = 0;            // 1 to 3, or 4 for the digital area
  std::string name;        // leading blanks skipped
};
// Reads a trace selection from the playing source: 1, or 0 after "Invalid
// plot '%s'" or "Invalid Y axis '%s'" with the lower-cased line (collected
// in the message buffer, which the command shows when it ends) or when the
// source ended.
int ReadTraceSelection(TraceSelectionLines* out);
