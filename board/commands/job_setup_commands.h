// Three one-shot commands of the board window: "&Job Setup..." (File)
// edits the design's print, plot and drill jobs, "&Setup..." (Library) the
// library settings, and "Optimi&ze Rats" (Tools) recomputes every net's
// connection lines.
#pragma once

#include <string>

#include "board/commands/pcb_tool.h"
#include "platform/kernel/wintypes.h"

// The commands' texts (job_setup_commands.kres).
enum PCBJobSetupText : unsigned {
  PCB_TEXT_JOB_SETUP = 27412,  // "File/Job Setup: Define print, plot and drill jobs"
};

class PCBJobSetupCommand : public PCBTool {
 public:
  // owner: the window that owns the boxes (null: the main window);
  // initialJob: the display text of the job the dialog selects first
  // (null or empty: none). The menu passes neither.
  explicit PCBJobSetupCommand(PCBWindowCanvas* canvas, HWND owner = nullptr, const char* initialJob = nullptr);

  // Nothing without a design. A design with jobs shows "File/Job Setup:
  // Define print, plot and drill jobs" in the status bar; one without any
  // is told so in a box (27463 and 27462 under the program's name) and
  // gets the automatic print, drill and photoplot jobs of the current
  // layers, in that order, without the generation dialog. Then "Job Setup"
  // over the design's jobs, with the initial job selected.
  void Execute() override;

  // The automatic jobs the last run made (0 or 3).
  int JobsMade() const { return m_made; }

 private:
  HWND m_owner;
  std::string m_initialJob;
  int m_made = 0;
};

class PCBLibrarySetupCommand : public PCBTool {
 public:
  explicit PCBLibrarySetupCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  // "Library Setup" (it reads and writes the suite ini file itself). On OK
  // the libraries' open files are let go, so that the changed lists take
  // effect on their next use; when LIBPATH now differs from before
  // (letter case ignored) the design manager is told the new path
  // ("DSNMGR_UPDATE_LIBPATH " and the path). Cancel changes nothing.
  void Execute() override;

  // Whether the last run told the design manager.
  bool Notified() const { return m_notified; }

 private:
  bool m_notified = false;
};

class PCBOptimizeRatsCommand : public PCBTool {
 public:
  explicit PCBOptimizeRatsCommand(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  // Every net in the design's order, its name in the status bar while it
  // is worked on, gets its connection lines recomputed in their optimised
  // form, also when the "OptimizeRats" option (which otherwise gates that
  // after edits) is off; a net whose lines are hidden keeps them. Then the
  // status bar is cleared and the window repainted whole.
  void Execute() override;

  // The nets whose lines the last run replaced.
  int NetsChanged() const { return m_changed; }

 private:
  int m_changed = 0;
};
