// "&Reports..." of the board window: asks "REPORTS" which of the board's
// reports to write beside the board file, writes each one ticked, and
// shows and prints those that were written, as the dialog's last two
// boxes say. A report that fails loses its tick, so it is neither shown
// nor printed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/reports_dialog.h"

class CBomReport;
class PCBReport;

class PCBReportsCommand : public PCBTool {
 public:
  // The one-shot command of the board window's canvas.
  explicit PCBReportsCommand(PCBWindowCanvas* canvas);
  ~PCBReportsCommand() override;

  // Every run starts with only "View Results" ticked; Cancel does nothing.
  // On OK the ticked reports are written under the wait cursor in this
  // order: the bill of materials (".bom", read by the bill-of-materials
  // writer from a temporary netlist of the board, which is deleted again;
  // 10749 "An error occured while preparing BOM Report" to the message
  // list when it cannot be read), component locations, apertures, drill
  // schedule, unrouted connections, rule-check errors, attributes,
  // statistics, footprint statistics, testpoints and autorouter rules.
  // Then each written one is opened in the text editor and printed as
  // asked; the message viewer comes forward when errors were added.
  void Execute() override;

  const PCBReportChoices& Choices() const { return m_choices; }
  // The files the last run wrote, in the order written.
  const std::vector<std::string>& WrittenPaths() const { return m_written; }

 private:
  // 0 with *path the ".bom" written, else 1.
  int WriteBillOfMaterials(PCBDesign* design, std::string* path);

  PCBReportChoices m_choices;
  // The bill of materials "Setup..." refreshes or makes, and the run uses.
  std::unique_ptr<CBomReport> m_bom;
  std::vector<std::string> m_written;
};
