// The autoroute command: the board saved, its autorouter rules made usable,
// the design file and the do-file written beside the board file, the
// autorouter started through the application manager, and (with the
// AutoCompleteQDT option) a wait in a modal dialog whose timer polls until
// the autorouter has written its route file and gone, when the routes are
// read back as one undo step. The autorouter and the board editor share
// nothing but those files.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"
#include "common/command_dialogs.h"
#include "platform/window/wintypes_ui.h"

class PCBDesign;

// The files of one autoroute, all beside the board file and named from its
// path with the extension replaced (there is no short form of a path here:
// the path is its own short form).
struct PCBAutorouteFiles {
  std::string design;  // ".qdt": written here, the command line's last word
  std::string doFile;  // ".do": written or updated here
  std::string doName;  // the do-file as the command line passes it: "$\" and its name
  std::string output;  // ".qdo": the autorouter's own output, after "-o"
  std::string routes;  // ".rte": deleted before the start, read back after
};
PCBAutorouteFiles AutorouteFiles(const PCBDesign& design);

// The limits of the command line: the autorouter command as the settings
// hold it, and the whole line.
inline constexpr std::size_t kAutorouteCommandRoom = 511;
inline constexpr std::size_t kAutorouteLineRoom = 1124;

// The command line that starts the autorouter: the program of command (its
// first word, double quotes grouping) in double quotes, the rest of command
// as it stands, then "-o" and the output path (paths as this host names
// them: the autorouter is no suite program and knows no drive letters), "-do" and the do-file's
// "$\" name (the autorouter's design directory is that of the design
// file), and the design file's path: every path and name one quoted
// argument (QuoteCommandArgument), so a blank in the board's directory splits
// nothing. 0 and the
// line in *line; the code of the text that says why not when command is
// longer than kAutorouteCommandRoom or the line than kAutorouteLineRoom.
int BuildAutorouteCommandLine(const char* command, const PCBAutorouteFiles& files, std::string* line);

// The wait dialog's record: the window of the dialog while it runs (the
// program's dialog puts it there), so that the poll can end it.
struct PCBAutorouteWaitRecord : CDialogRecord {
  static constexpr char kTemplate[] = "DLGABORTAR";
  HWND window = nullptr;
  // Set by End: the dialog is over (a dialog without window, as a test's,
  // looks at it).
  int ended = 0;
  // Ends the dialog with the result 0.
  void End();
};

// The messages and status texts of the launch (autoroute_tool.kres; 803 and
// 805 are the file layer's).
enum PCBAutorouteText : unsigned {
  kAutorouteNoViaPadstack = 10654,   // "No via padstack defined for autorouter"
  kAutorouteNoCommand = 10657,       // "No QDT Autorouter command in the [KESTRAVA] section ..."
  kAutorouteCommandTooLong = 27593,  // the autorouter command longer than its room
  kAutorouteLineTooLong = 27594,      // the command line longer than its room
  kAutorouteMinimaQuestion = 27500,  // "One or more default width and clearance values ..."
  kAutorouteCreating = 27409,        // "Creating QDT database..."
};

class AutorouteTool : public PCBTool {
 public:
  // The tool over the board view's canvas, in state 1, not waiting, the
  // countdown at 1000 ms.
  explicit AutorouteTool(PCBWindowCanvas* canvas);
  ~AutorouteTool() override;

  // The launch: saved board, via padstack, rules, minima question, design
  // file, do-file, start, and the wait when the option asks for it.
  void Run();
  // The view's timer tick of elapsedMs: while the wait dialog runs, every
  // tick that finds the countdown at 0 polls (with 250 ms ticks, every
  // fifth); a poll that finds the autorouter gone and the route file
  // written ends the wait and reads the routes back.
  void OnTimer(int elapsedMs) override;

  // The wait dialog while it runs (null otherwise) and the countdown.
  PCBAutorouteWaitRecord* WaitDialog() const { return waitDialog; }
  int PollCountdown() const { return pollCountdown; }

 private:
  // The steps of Run that can stop it: 1 to go on.
  int CheckViaPadstack();
  int PrepareRules();
  int AskAboutMinima();
  int WriteDesignFile(const PCBAutorouteFiles& files);
  // The autorouter started with the files: 1 when it runs (or ran
  // already), 0 when nothing was started (said).
  int Start(const PCBAutorouteFiles& files);
  void Wait();
  // The poll's read-back.
  void ReadRoutes();

  PCBAutorouteWaitRecord* waitDialog = nullptr;
  int pollCountdown = 1000;
};
