// "&Reports..." of the footprint editor: the footprint statistics (pin
// table, centres, pin spacing, boundary) of the footprint under edit or of
// every footprint of the library under edit, written into a ".fpr" text
// file that is then shown in the text editor and, when asked, printed.
// WriteOneFootprintReport writes the statistics of one footprint into a
// file named after it, for the footprint dialogs' "Statistics" buttons.
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/footprint_reports_dialog.h"
#include "common/pathname.h"

class PCBFootprint;

class PCBFootprintReportsCommand : public PCBTool {
 public:
  // The one-shot command of the footprint window's canvas.
  explicit PCBFootprintReportsCommand(PCBWindowCanvas* canvas);
  ~PCBFootprintReportsCommand() override;

  // Asks "DLGFPREPORTS" through the window's dialogs; Cancel does nothing.
  // On OK with the statistics ticked: the lines are collected, the result
  // file is named and written ("Writing to:  " and its path in the prompt;
  // 805 "Cannot open file: " with the path when it cannot be made, and
  // nothing more), then shown and printed as the choices say.
  void Execute() override;

  // The statistics of footprint written into a file in the current
  // directory named by the footprint's name, every character other than a
  // letter, a digit, '-', '.' or '_' replaced by '_' and no extension (a
  // fresh temporary ".fpr" when the file system of that path cannot be
  // determined), then opened in the text editor. 0; after its warning 805
  // when the file cannot be made, the write's code (801) when it was not
  // written whole (nothing half-written is left); -1 without a footprint or
  // a design on canvas.
  static int WriteOneFootprintReport(PCBFootprint* footprint, PCBWindowCanvas* canvas);
  // The name WriteOneFootprintReport gives the file of a footprint name.
  static std::string ReportFileName(const char* footprintName);

  FootprintReportChoices& Choices() { return m_choices; }
  // The lines of the last run and the file they went to ("" before one).
  const std::vector<std::string>& ResultLines() const { return m_lines; }
  const CPathName& ResultPath() const { return m_resultPath; }

 private:
  // Fills m_lines from the footprint under edit or the library's entries.
  void CollectStatistics();
  // Names the result file (asking when it exists): false when cancelled.
  bool ChooseResultPath();
  // Writes m_lines into m_resultPath: false after its warning.
  bool WriteResultFile();
  // Shows and prints the result file as the choices say.
  void ShowResults();

  FootprintReportChoices m_choices;
  std::vector<std::string> m_lines;
  CPathName m_resultPath;
};
