// The photoplot commands of the board window's File, Photoplot menu: Plot
// writes the films of one photoplot job beside the board file, with the
// job's aperture log (".glg"), and Format edits the photoplot output
// options of the design. (Import Graphics, the third, is the photoplot
// reader's tool: board/tools/photoplot_import_tool.h.)
#pragma once

#include <string>
#include <vector>

#include "board/commands/pcb_tool.h"

class PCBJob;

// The photoplot commands' texts (photoplot_commands.kres; 10658, 27406 and
// 27424 are the jobs' own, board/model/jobs.h).
enum PCBPhotoplotCommandText : unsigned {
  PCB_PLOT_PROMPT_SELECT_JOB = 27411,   // "File/PhotoPlot: Select a job to photoplot"
  PCB_PLOT_PROMPT_FORMAT = 27413,       // "File/PhotoPlot/Format: Edit the photoplot output options as needed."
  PCB_PLOT_PROMPT_VERIFYING = 27414,    // "Verifying aperture definitions..."
  PCB_PLOT_PROMPT_ASSIGNING = 27431,    // "Assigning apertures..."
  PCB_PLOT_APERTURES_GENERATED = 27433,  // "Apertures automatically generated"
  PCB_PLOT_MISSING_DCODES = 10656,      // "There are apertures which do not have DCodes defined. ..."
};

// "&Plot...": the user picks a photoplot job ("DLGJOBSELECTPP", which makes
// one first when the design has none); a job without pages is refused
// (10658), and so is a job two of whose pages would be written to one file
// (the letters go round after "z"), before anything is written. The
// apertures the board's items need are checked against the design's
// aperture table; those without a D code are given one on OK to 10656 (the
// table made when the design has none), Cancel ends the command. Then the
// aperture log and one film per page are written beside the board file
// ("<board>.glg", "<board>.g01", ...). A log that cannot be written is told
// and the films still follow; a film that cannot be opened (805) or written
// whole (801, the part written deleted) is told with its path and no
// further page is written. The layers' visibility is as before afterwards.
class PlotTool : public PCBTool {
 public:
  explicit PlotTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  void Execute() override;

  // The films the last run put in place, in page order.
  const std::vector<std::string>& WrittenPaths() const { return m_written; }

 private:
  // Step by step: each answers 0 to go on.
  PCBJob* ChooseJob();
  int CheckJob(PCBJob* job);
  int AssignApertures(PCBJob* job);
  void WriteLog(PCBJob* job, const std::string& base);
  void WritePages(PCBJob* job, const std::string& base);

  std::vector<std::string> m_written;
};

// "&Format...": the photoplot format dialog ("DLGPPFMT") over the design's
// CAM settings, edited in place on OK.
class PhotoplotFormatTool : public PCBTool {
 public:
  explicit PhotoplotFormatTool(PCBWindowCanvas* canvas) : PCBTool(canvas) {}

  void Execute() override;
};
