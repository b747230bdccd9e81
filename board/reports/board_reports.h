// The board's plain-text reports, written beside the board file with its
// extension replaced: each report object names its file, collects what it
// lists from the design, and writes the title, the file's path, the local
// date and time, an empty line and its body.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "board/model/apertures.h"

class CManagedFile;
class CPtrDList;
class PCBCanvas;
class PCBDesign;

// The path of a report: boardPath with its extension (the part after the
// last dot of the file name) replaced by extension (".sta"); empty for an
// empty board path.
std::string ReportPathFor(const std::string& boardPath, const char* extension);

// text padded on the right with blanks to width and cut at width.
std::string ReportCell(const std::string& text, std::size_t width);

class PCBReport {
 public:
  virtual ~PCBReport() = default;
  // Names the file, collects and writes it: 0, or 1 when the design has
  // no file or canvas, or the file cannot be opened ("Unable to open file"
  // and the path in a warning box) or written.
  int Generate(PCBDesign* design, PCBCanvas* canvas);
  const std::string& GetPath() const { return m_path; }
  virtual const char* Extension() const = 0;
  // Opens the written file in the text editor of design's settings: the
  // editor's answer (10197 after its message when none is named; 1 when
  // nothing was written).
  int View(PCBDesign* design) const;
  // Prints the written file as text on the application's printer, without
  // a page header, margins of 8 and 6 characters: 1 when it printed.
  int Print() const;

 protected:
  virtual const char* Title() const = 0;
  // The path the report's own is made from: the board file's.
  virtual std::string BasePath(PCBDesign* design) const;
  // Writes the body after the heading lines: 0, or the failed write's code.
  virtual int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) = 0;
  // Generate without the canvas check, for a report whose body needs none.
  int Write(PCBDesign* design, PCBCanvas* canvas);

  std::string m_path;
};

// The apertures a photoplot of every layer (but the rule-check and
// ratsnest layers) draws with (".apr"); each is entered into the design's
// aperture table, so that it shows the D code serving it. The report keeps
// the definitions it found with it.
class PCBApertureReport : public PCBReport {
 public:
  const char* Extension() const override { return ".apr"; }

  // The report of design written beside its board file (the output
  // settings it reads are the design's own): the apertures gathered, the
  // definitions the design then holds copied into this report's list, the
  // file written. 0, or 1 without a design or when the file cannot be
  // written (told as Generate tells it).
  int Collect(PCBDesign* design);
  // The definitions the last collection found (empty before one).
  const PCBApertureList& GetApertures() const { return m_apertures; }

 protected:
  const char* Title() const override { return "Aperture Information\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;

 private:
  PCBApertureList m_apertures;
};

// The user-named attributes of components and nets (".atr").
class PCBAttributeReport : public PCBReport {
 public:
  const char* Extension() const override { return ".atr"; }

 protected:
  const char* Title() const override { return "User Defined Attributes\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// Where each component sits (".loc").
class PCBLocationReport : public PCBReport {
 public:
  const char* Extension() const override { return ".loc"; }

 protected:
  const char* Title() const override { return "Component Location\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// The connections still to be routed (".ucr"); an end name wider than its
// column overflows it.
class PCBUnroutedReport : public PCBReport {
 public:
  const char* Extension() const override { return ".ucr"; }

 protected:
  const char* Title() const override { return "Unrouted Connections\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// The design's totals and the board's size (".sta").
class PCBStatisticsReport : public PCBReport {
 public:
  const char* Extension() const override { return ".sta"; }

 protected:
  const char* Title() const override { return "Design Statistics\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// The drill tool table as the drill schedule writes it (".hdr").
class PCBDrillScheduleReport : public PCBReport {
 public:
  const char* Extension() const override { return ".hdr"; }

 protected:
  const char* Title() const override { return "Hole Drill Schedule\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// The rule check's errors (".drc"), after the check has run on the
// design as it is now; a repeated error is listed once.
class PCBDrcReport : public PCBReport {
 public:
  const char* Extension() const override { return ".drc"; }

 protected:
  const char* Title() const override { return "DRC Errors\n"; }
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;
};

// The rule-check report's rows of errors (a CPtrDList of PCBDrcError), in
// list order, numbered from 1; an error of the same kind, place, layer text
// and objects text as the one shown before it is left out.
std::string DrcReportRows(CPtrDList* errors);

// A report of ready lines that other parts of the editor compose
// (testpoints, footprint statistics, autorouter rules): written unchanged
// in order, then the list is emptied.
class PCBLineReport : public PCBReport {
 public:
  PCBLineReport(const char* extension, const char* title) : m_extension(extension), m_title(title) {}
  const char* Extension() const override { return m_extension; }
  std::vector<std::string>& Lines() { return m_lines; }
  // Names the file after base in place of the board file.
  void SetBasePath(const std::string& base) {
    m_base = base;
    m_hasBase = true;
  }

 protected:
  const char* Title() const override { return m_title; }
  std::string BasePath(PCBDesign* design) const override;
  int Collect(PCBDesign* design, PCBCanvas* canvas, CManagedFile* file) override;

 private:
  const char* m_extension;
  const char* m_title;
  std::vector<std::string> m_lines;
  std::string m_base;
  bool m_hasBase = false;
};

// The three line reports with their lines ready, to be generated (and
// then viewed and printed) by the caller: the footprint statistics, the
// testpoints, and the autorouter rules of lines (which is emptied).
std::unique_ptr<PCBLineReport> FootprintStatisticsReport(PCBDesign* design, PCBCanvas* canvas);
std::unique_ptr<PCBLineReport> TestpointReport(PCBDesign* design);
std::unique_ptr<PCBLineReport> RuleReport(std::vector<std::string>* lines);

// The footprint statistics report (".fpr"): the report lines of every
// footprint of the design in turn, named after the open footprint library
// when the design is one (nothing is written when that library has no
// file), else after the board file.
int WriteFootprintReport(PCBDesign* design, PCBCanvas* canvas, std::string* path);

// The testpoint report (".tpt"), its lines from the design's listing.
int WriteTestpointReport(PCBDesign* design, PCBCanvas* canvas, std::string* path);
// The autorouter rule report (".rul") of the lines the autorouter link
// composes; lines is emptied.
int WriteRuleReport(PCBDesign* design, PCBCanvas* canvas, std::vector<std::string>* lines, std::string* path);
