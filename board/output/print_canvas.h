// The board on paper: a canvas of the board window's kind bound to the
// printer's device context instead of a window. The items draw themselves
// on it through the same operations they use on the screen, in the
// canvas's repaint style; this canvas changes only what differs on paper:
// where the drawing goes (one sheet of a grid at a time), how pens and
// brushes are made (black in black-and-white mode, never the screen's
// highlight pens, one pixel wide in outline style) and the turn a print job
// may ask for.
//
// A print canvas lives for one print command: built on the command's
// stack, used for one PrintJob or one PrintView (board_print.cpp) and
// destroyed. The printer's device context exists from OpenPrinter until
// ReleasePrinter, which both print operations call on every way out once
// the printer was opened.
#pragma once

#include <cstdint>
#include <string>

#include "board/geometry/placement.h"
#include "board/model/pick_filter.h"
#include "board/render/window_canvas.h"

class PCBJob;

// What printing needs of the board window that asks for it: its
// document's title (the print document's name when no job prints) and its
// display filter, whose word each page of a job sets and which every item
// printed for a job is tested against (not owned).
struct PCBPrintViewLink {
  std::string title;
  PCBPickFilter* displayFilter = nullptr;
};

// The answers of PrintJob and PrintView.
enum PCBPrintResult : int {
  PCB_PRINT_DONE = 0,
  // Nothing to print (no job, no design for the view) or no printer
  // device context.
  PCB_PRINT_NOTHING = 1,
  // No view, or the view's design lacks its layer table or item list; or
  // the print document did not start.
  PCB_PRINT_NO_VIEW = 2,
  // The job's design lacks, or its layer table or item list.
  PCB_PRINT_NO_DESIGN = 3,
  // The print document did not end well (the printer's file is not
  // written).
  PCB_PRINT_END_FAILED = 8,
};

// The status-line texts of printing (board/output/print.kres).
enum PCBPrintMessage : unsigned {
  BOARD_MSG_PRINTING = 26409,           // "Printing..."
  BOARD_MSG_PRINTER_INFO = 26490,       // "Getting printer information..."
  BOARD_MSG_PRINTING_PAGE = 26491,      // "Printing page %d (%d of %d)..."
  BOARD_MSG_PRINTING_PAGE_SHEET = 26492,  // "Printing page %d (%d of %d), sheet %d..."
  BOARD_MSG_PRINTING_SHEET = 26493,     // "Printing sheet %d..."
  BOARD_MSG_OFF_PAGE = 26494,           // "Possible off-page data - check job offsets"
  BOARD_MSG_PRINT_VIEW_CAPTION = 26495,  // "Print Current View"
  BOARD_MSG_PRINT_VIEW_SHEETS = 26496,  // "At 1 to 1 Scale, this view will require %i pages ..."
  // The command line's complaints.
  BOARD_MSG_NO_SUCH_JOB = 26497,        // "There is no job of that name:"
  BOARD_MSG_PRINT_FAILED = 26498,       // "The board was not printed (print result, PDF file):"
};

class PCBPrintCanvas : public PCBWindowCanvas {
 public:
  // Inches per millimetre: the paper's sizes come in millimetres.
  static constexpr double kInchesPerMm = 0.03937007874015748;
  // The print document's name holds at most this many characters.
  static constexpr int kDocumentNameLength = 99;

  // A canvas on no device yet for design, printed for view (null: none),
  // black and white when blackAndWhite is non-zero: no job, the
  // translation zero with scale 1, sheet sizes and steps zero, one column
  // and one row, the counters zero, no draw context. The rest is set up as
  // for a window canvas of design.
  PCBPrintCanvas(PCBPrintViewLink* view, PCBDesign* design, int blackAndWhite);
  // Releases the printer, then the window canvas's pens and brushes.
  ~PCBPrintCanvas() override;

  // Shows "Getting printer information..." in the status line, has the
  // program's printer information read the default printer again and
  // makes a device context of its driver, device and port names (all
  // three needed) and its device mode; the viewport and the clip rectangle
  // become the whole printable area; then starts a print document named by
  // the job's name, else the view's title (first 99 characters), written
  // to outputPath when one is set. 0; 1 without a device context; 2 when
  // the document did not start.
  int OpenPrinter();
  // Deletes the device context with its clip region, when there is one.
  void ReleasePrinter();

  // A job printed page by page, each page over as many sheets as it takes
  // (board_print.cpp): a PCBPrintResult.
  int PrintJob(const PCBJob* job);
  // The window of viewCanvas printed: scaled onto one sheet when fit is
  // non-zero, else at 1 to 1 over as many sheets as it takes (the user may
  // choose one sheet of its centre instead): a PCBPrintResult.
  int PrintView(PCBWindowCanvas* viewCanvas, int fit);
  // Every sheet of the current page, the top row first, left to right: 0,
  // or 1 when a page did not start or end.
  int PrintSheets();
  // The status-line text of the sheet about to print (1 upward).
  void ShowProgress(int sheet);

  // --- the drawing that differs on paper. Lines, arcs, circles and pads
  // are turned by the job's rotation about its centre of rotation first
  // (no turn when the rotation is zero of either sign).
  int DrawLine(double x1, double y1, double x2, double y2) override;
  int DrawArc(double cx, double cy, double radius, double start, double end) override;
  int DrawCircle(double cx, double cy, double radius) override;
  int DrawPad(const PCBPadRecord* pad, const PCBPoint* centre) override;
  // A solid pen of the wanted colour (black in black-and-white mode), as
  // wide as the wanted width in device pixels (plus 0.5, truncated), one
  // pixel in outline style; selected, the previous one deleted. Nothing
  // during a pass that draws nothing.
  void SelectPen() override;
  // A solid brush of the wanted colour (black in black-and-white mode) as
  // a palette colour; selected, the previous one deleted.
  void SelectBrush() override;

  // --- fields
  PCBPrintViewLink* printView = nullptr;
  // The job being printed (not owned); null while the view prints.
  const PCBJob* job = nullptr;
  // Marks the canvas as a printer's.
  std::int32_t printing = 1;
  // One sheet measured in the design (inches).
  double pageWidth = 0.0;
  double pageHeight = 0.0;
  // The design point at the lower left corner of the first sheet, and the
  // upper right limit of the area printed.
  double originX = 0.0;
  double originY = 0.0;
  double extentX = 0.0;
  double extentY = 0.0;
  // From the lower left corner of one sheet to its neighbour's.
  double stepX = 0.0;
  double stepY = 0.0;
  // The sheet grid, at least 1 by 1.
  std::int32_t columns = 1;
  std::int32_t rows = 1;
  // The job page's running index, the job's page count and the page's own
  // number; all 0 while the view prints.
  std::int32_t pageIndex = 0;
  std::int32_t pageCount = 0;
  std::int32_t pageNumber = 0;
  // The page's mirrored mark: carried with the page, applied by nothing.
  std::uint32_t pageFlags = 0;
  // A copy of the job's translation: centre of rotation (orgx, orgy), plot
  // origin (dx, dy), rotation a (degrees), scale s; zero with scale 1
  // while the view prints.
  PCBPlacement translation;
  // While a job prints: the view's display filter, handed to every item
  // drawn so that it tests itself first (null otherwise).
  const PCBPickFilter* drawContext = nullptr;
  int blackAndWhite = 0;
  // The PDF file the printer writes (Windows or host path); empty: the
  // printer's own folder, under the document's name.
  std::string outputPath;
  // The printer's pixels per inch across and down (from the printer
  // information when the printer was opened).
  int dotsPerInchX = 0;
  int dotsPerInchY = 0;

 private:
  // Turns (x, y) by the translation's rotation about its centre.
  void Turn(double* x, double* y) const;
  bool Turned() const;
  // Places the sheet at (column, row) of the grid and maps it onto the
  // viewport.
  void ShowSheet(int column, int row);
  // One sheet's drawing: the rule-check markers when their layer is
  // printed, then the items in the repaint style.
  void DrawSheet();
  // Ends the print document (8 when that fails, else result) and releases
  // the printer.
  int FinishDocument(int result);
  // The paper's sizes in the design, at scale (the printer's millimetres).
  void SetPageFromPaper(double scale);
  // The sheet grid over the origin and the extent, for the page size.
  void SetGrid();

  HRGN m_clipRegion = nullptr;
  // Set while a turned primitive is drawn: the lines and arcs the window
  // canvas draws it with (a pad's outline and spokes, an arc's chord) are
  // turned already.
  bool m_turning = false;
};
