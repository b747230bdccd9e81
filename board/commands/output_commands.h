// The board window's output commands of the File menu: the NC drill files
// of a drill job with their drill report ("NC Drill" "Output..."), the
// drill format and tool settings ("Format...", "Tools...") and printing
// ("Print..."). Each chooses through its dialog, completes what the output
// needs (tool codes, the drill job's pages), hands the writing to the
// output writers and reports what went wrong to the message list, whose
// viewer comes forward when the command added errors to it.
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"
#include "board/dialogs/format_dialogs.h"

class PCBJob;

// What the output commands say (output_commands.kres).
enum PCBOutputCommandText : unsigned {
  PCB_OUT_PROMPT_DRILL_JOB = 27419,      // "File/NCDrill: Select a job to output"
  PCB_OUT_PROMPT_VERIFY_TOOLS = 27420,   // "Verifying tool code assignments..."
  PCB_OUT_PROMPT_ASSIGN_TOOLS = 27430,   // "Assigning tool codes..."
  PCB_OUT_PROMPT_DRILL_FORMAT = 27418,   // "File/NCDrill/Format: Edit the NC Drill output options as needed."
  PCB_OUT_PROMPT_PRINT_JOB = 27425,      // "File/Print: Select a job to print"
  PCB_OUT_MSG_NO_TOOL_CODES = 10676,     // "There are no defined tool codes."
  PCB_OUT_MSG_ASSIGN_TOOL_CODES = 10675,  // "There are hole diameters which do not have tool codes defined. ..."
  PCB_OUT_NOTE_TOOLS_ASSIGNED = 27432,   // "Tool codes automatically generated"
  PCB_OUT_NOTE_JOB_REGENERATED = 10686,  // "NCD job automatically regenerated."
  PCB_OUT_MSG_JOB_NOT_REGENERATED = 10687,  // "Could not automatically regenerate NCD job."
  PCB_OUT_MSG_BLIND_VIAS = 10688,        // "Blind or buried vias detected - output may be incorrect."
  PCB_OUT_MSG_NEED_LAYER_PAIR = 10689,   // "Need pair of signal layers"
  PCB_OUT_TEXT_PAGE_OF_JOB = 26466,      // "Page %d of Job '%s'"
  PCB_OUT_TEXT_TOO_MANY_LAYERS = 26467,  // "Too many layers in job page - report counts may be inaccurate."
  PCB_OUT_TEXT_NO_LAYER_PAIR = 26468,    // "Job page does not define a pair of signal layers."
};

// NC Drill "Output...": the drill job chosen in "DLGJOBSELECTNCD" written
// as one Excellon file per page beside the board (".d01", ".d02", ...;
// the letter moves on every hundred pages) and the drill report ".dlg"
// (the drill settings and, per page, its layers and the drill table of
// its layer pair, then the totals of a job of several pages).
class PCBDrillOutputCommand : public PCBTool {
 public:
  explicit PCBDrillOutputCommand(PCBWindowCanvas* canvas);

  // Tools that drill holes without a T code are offered the smallest free
  // codes (10675; Cancel writes nothing). A job made by a generator, or
  // any drill job while the drill format asks for it, first gets one page
  // per layer pair the holes span. A job whose pages would share a file
  // is refused before anything is written. A page file that cannot be
  // made (805) or written whole (801) is reported with its path, leaves
  // no file behind and ends the output.
  void Execute() override;

  // The files the last run wrote: the report, then each page in order.
  const std::vector<std::string>& WrittenPaths() const { return m_written; }
  // The errors reported while the last run ran (its own and its writers').
  int ErrorCount() const { return m_errors; }

 private:
  // The job's pages become one per layer pair of the design's holes,
  // each naming the pair's two layers (a hole counted over one layer
  // alone drills through nothing and makes no page): 0, or 1 (the job as
  // it was) when the holes span no pair or a pair's layer is missing.
  int RegeneratePages(PCBJob* job);
  // The ".dlg" at path: 0, or the file code.
  int WriteReport(const std::string& path, const PCBJob& job);
  void Error(unsigned id, const std::string& text);

  std::vector<std::string> m_written;
  int m_errors = 0;
};

// NC Drill "Format...": "DLGNCDFMT" over the design's CAM settings.
class PCBDrillFormatCommand : public PCBTool {
 public:
  explicit PCBDrillFormatCommand(PCBWindowCanvas* canvas);
  void Execute() override;

 private:
  PCBCamFormatRecord m_record;
};

// NC Drill "Tools...": "DLGNCDTOOLS" over the design's drill tools; after
// OK the board is drawn again while the on-line rule check is on (the
// errors it shows depend on the holes' tools).
class PCBDrillToolsCommand : public PCBTool {
 public:
  explicit PCBDrillToolsCommand(PCBWindowCanvas* canvas);
  void Execute() override;
};

// "Print...": the print job chosen in "DLGJOBSELECTPRN", or the window's
// view ("Print the View"), printed on the application's printer in black
// and white or fitted to one sheet as the dialog's boxes say, the fills
// poured and the connections brought up to date first. A print that does
// not come out is an error (26498, with the printing's answer and the
// file named) in the message list, whose viewer then comes forward.
class PCBPrintCommand : public PCBTool {
 public:
  // outputPath: the file the printer writes (empty: the printer's own
  // choice), as the command line names it.
  explicit PCBPrintCommand(PCBWindowCanvas* canvas, const std::string& outputPath = std::string());
  void Execute() override;

  // The printing's answer (a PCBPrintResult); -1 when nothing was sent to
  // the printer.
  int Result() const { return m_result; }

 private:
  std::string m_outputPath;
  int m_result = -1;
};
