// The photoplot writer: one page of a photoplot job as one film file,
// RS-274X (with its own format and aperture statements) or RS-274D (the
// apertures defined elsewhere). The device is the canvas the board's items
// draw into during an output pass; every line, arc and pad becomes a draw
// (D01), a move (D02) or a flash (D03) with the design's aperture that
// matches it. The CAM settings give the number format and the statements
// the film carries.
//
// One device serves every page of a job: WritePage resets what a page
// keeps (current position texts, D code, draw state, the faults reported).
// WritePhotoplotPage is the whole road for one page file, used by the
// photoplot command and kstv-boardtool.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/geometry/placement.h"
#include "board/model/pcb_canvas.h"
#include "board/output/coordinate_format.h"

class CManagedFile;
class PCBAperture;
class PCBApertureList;
class PCBDesign;
class PCBJob;
class PCBJobPage;
class PCBLayer;
class PCBLayerTable;
class PCBPickFilter;

// The photoplot writer's texts (photoplot_device.kres; the overflow's is
// the coordinate rule's, coordinate_format.kres).
enum PCBPhotoplotText : unsigned {
  PCB_PHOTOPLOT_MISSING_APERTURE = 10167,  // "Not all apertures are defined - some data will not be processed"
  PCB_PHOTOPLOT_OVERFLOW = 10168,          // "Numeric overflow - need to increase integer digits in Format Dialog"
  PCB_PHOTOPLOT_POSITIONING = 26436,       // "Positioning:"
  PCB_PHOTOPLOT_POSITIONING_NOTE = 26437,  // "   (all positioning is already factored into the plot data)"
};

class PCBPhotoplotDevice : public PCBCanvas {
 public:
  // Takes a copy of the design's aperture definitions sorted by D code
  // (none when the design has none: WritePage then writes nothing).
  explicit PCBPhotoplotDevice(PCBDesign* design);
  ~PCBPhotoplotDevice() override;

  // Writes one complete film into file: the comment block, the format and
  // aperture statements (RS-274X), the preamble, the layer statement, the
  // design's items drawn through transform with the page's filter, and
  // the end of the program. name is the file's name as the film states it
  // (null: the file's own); job and page give the page's description.
  // 0 when written; -1 when file, transform or the definitions are
  // missing (nothing is written); else the code of the first write that
  // failed (801, 803, 809).
  int WritePage(CManagedFile* file, const PCBPlacement* transform, const PCBPickFilter* filter,
                const PCBJobPage* page, const PCBJob* job, const char* name = nullptr);

  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  void SetPen() override;
  void SetBrush() override;

 private:
  // Draw states: after a draw, after a move, after a flash; none at a
  // page's start.
  enum DrawState { kNone = -1, kDrawn = 1, kMoved = 2, kFlashed = 3 };

  // text written to the page file; the first failure is kept.
  void Put(const char* text);
  // Ends the block: the D code when the state changes (after a flash both
  // a move and a draw name theirs, as readers keep D03 modal), else "*".
  void SetDrawState(int state);
  // The wanted aperture's definition made current: 1 when the element is
  // to be written, 0 (reported once per file) when no definition matches.
  int SelectAperture();
  // The coordinate text of a length (inches), overflow reported once.
  std::string Coordinate(double inches);
  // The X and Y texts that differ from the current ones: 1 when any was
  // written.
  int PutPair(const std::string& x, const std::string& y);
  // The wanted aperture: D code 0, the usage, shape, sizes and angle given.
  void Want(int usage, int shape, double height, double width, double angle);
  int Flash(double x, double y);
  void DrawSpokes(const PCBPadRecord& pad, const PCBPoint& at, double angle);

  PCBDesign* m_design;
  std::unique_ptr<PCBApertureList> m_definitions;
  std::unique_ptr<PCBAperture> m_wanted;
  CManagedFile* m_file = nullptr;  // not owned; null outside WritePage
  PCBPlacement m_transform;
  std::string m_currentX;
  std::string m_currentY;
  std::int32_t m_currentDCode = -1;
  int m_drawState = kNone;
  PCBCoordinateFormat m_format;
  bool m_useG54 = false;
  bool m_metric = false;
  bool m_overflowReported = false;
  bool m_missingReported = false;
  int m_writeError = 0;
};

// The layers a photoplot page draws: those it names that the table holds,
// never the rule-check or ratsnest layer.
std::vector<PCBLayer*> PhotoplotPageLayers(PCBLayerTable* table, const PCBJobPage& page);

// One photoplot page of job written to path: the page's layers alone shown
// (the rule-check and ratsnest layers never), the film written beside path
// and put in its place once whole, every layer's flags restored after. 0,
// or the string-table id of the first failure (805 when the file cannot be
// opened or put in place, 801/803/809 when a write failed; -1 when a
// pointer is null or the design has no aperture definitions): no half
// film is left then, and a file that was at path stays as it was.
int WritePhotoplotPage(PCBDesign* design, const PCBJob* job, const PCBJobPage* page, const char* path);

// The aperture log of a photoplot job (the ".glg" beside the board):
// the header line naming product, an empty line, the design's aperture
// table (a line of column heads, then one line per definition: D code,
// usage, shape, width and height in the design's unit, angle), and the
// job's description with each page's file named from base with the
// photoplot letter "g". Written beside path and put in its place once
// whole. 0, or 805 when the file cannot be opened or put in place, or the
// code of the first write that failed (801, 803, 809): path then stays as
// it was and nothing half written is left.
int WriteApertureLog(PCBDesign* design, const PCBJob* job, const char* path, const char* product, const char* base);
