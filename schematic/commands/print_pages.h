// The "&Print..." and quick print commands: pages of the open design, or the
// selected area of the current page, on the printer, either fitted onto one
// sheet or at a zoom factor and then cut into tiles of one sheet each
// (printed column by column, each column from the top). A printer device is
// the current output device while the pages draw themselves.
//
// The commands reach the editor around them (the print dialog, the printer
// the program prints on, the cursor, the view's units and repaint, the
// pages' drawing) through CPrintUi, so that the program, the tool and the
// tests each supply their own.
#pragma once

#include <string>
#include <vector>

#include "common/command_dialogs.h"
#include "schematic/commands/page_command_context.h"
#include "schematic/objects/geometry.h"

class CSchematic;
class CSchPage;
class COutputDevice;
class CPrinterDevice;
struct CPrinterFigures;

// The print options: filled from the settings, edited in the dialog.
struct CPrintOptions {
  char units = 'i';          // the page's unit letter: 'i' inches, 'm' millimetres
  int scaleType = 1;         // 1 auto-fit, 2 the zoom factor of zoomText
  int orientation = 1;       // 1 portrait, 2 landscape
  int selectedAreaOnly = 0;  // "Only Print Selected Area"
  std::string printerText;   // "<printer> on <port>"
  std::string zoomText;      // percent
  std::string margins[4];    // left, top, right, bottom in the page's units
};

// The margin indexes of CPrintOptions::margins.
enum PrintMargin { kMarginLeft = 0, kMarginTop = 1, kMarginRight = 2, kMarginBottom = 3 };

// What the print dialog ("DLGPRINT") is given and answers: the options, the
// pages (names and one flag per page, page 1 first) and whether the
// selection has an area.
struct CPrintDialogRecord : CDialogRecord {
  CPrintOptions options;
  std::vector<std::string> pageNames;
  std::vector<int> pageFlags;
  bool areaAvailable = false;
};

// What the commands need of the view's page edit context.
using CPrintContext = CPageCommandContext;

// The dialogs (DLGPRINT with a CPrintDialogRecord) through the commands'
// dialog seam, and the rest of the editor the commands need.
class CPrintUi : public CCommandDialogs {
 public:
  // The default printer set to the orientation (1 portrait, 2 landscape):
  // false when there is no printer. The platform's printer by default.
  virtual bool ReadPrinter(int orientation, CPrinterFigures* figures);
  // The cursor shape by index (1 the hourglass); answers the previous one.
  virtual int SetCursorShape(int shape) = 0;
  // The view is painted again once the job is over.
  virtual void RepaintView() = 0;
  // The view's units (metric or inches) and scale, which also set the
  // current output device's units and base extent as the edit window does.
  virtual void SetViewUnits(int metric, int scale);
  // Draws the page's objects on device (clip, when given, the part wanted;
  // the device clips anyway). The page's own drawing by default.
  virtual void DrawPage(CSchPage* page, COutputDevice* device, const CSchRect* clip);
  // A size in drawing units in the edit window's display units (hundredths
  // of the unit shown). By default as a window showing page converts it:
  // the page's units at the scale of its size letter.
  virtual void ToDisplayUnits(const CSchPage* page, const CSchPoint& size, int* x, int* y);
};

// Texts of printing (commands.kres).
constexpr int kTextPrinterOnPort = 29242;
constexpr int kTextPrintingPage = 29243;
constexpr int kTextPrintingArea = 29244;

// What the edit window's units do to the device: unit letter and scale,
// and the base extent (the window extent at zoom 100) from the device's
// page size in millimetres with the page factor 10.
void ApplyViewUnits(COutputDevice* device, int metric, int scale);

// The options from the settings for pages of unit letter units; the
// printer text names figures' printer (none when null). Empty margins
// take the default margin of the units ("0.50" inch, "15" mm).
void LoadPrintOptions(int units, CPrintOptions* options, const CPrinterFigures* figures);

// The fit percentage minus one of an extent (drawing units; metric:
// millimetres) on figures' printer with the options' margins.
int ComputeFitScale(int extentWidth, int extentHeight, bool metric, const CPrintOptions& options,
                    const CPrinterFigures& figures);

// The flagged pages (one flag per page, page 1 first) in page order at
// zoom (0: each fitted on one sheet): 1 when done or cancelled, 0 when a
// page failed.
int PrintPages(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
               const std::vector<int>& pageFlags, int pageCount, const CPrintOptions& options);
// Page index (from 0): 1 printed, 0 failed (not loadable, or a sheet could
// not be ended).
int PrintPage(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
              const CPrintOptions& options, int index);
// The context's selected area: 1 (nothing printed without an area).
int PrintArea(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
              const CPrintOptions& options);

// The Print command: the dialog, the settings it changed, the job. 1 when
// the job was printed to the end, 0 otherwise (no printer, dialog
// cancelled, the job could not start, failed or was cancelled).
int OnPrint(CPrintUi* ui, const CPrintContext* context);
// The quick print: the saved settings, the current page or the area of
// the selection's box. As OnPrint.
int OnQuickPrint(CPrintUi* ui, const CPrintContext* context);
// The job itself, for a chosen set of pages (or the area) and zoom (0
// fit): the printer device made on figures, set up with the options' left
// and top margins, current and the printing flag set while the job runs.
// outputFile: the PDF file (null: the printer's own). 1 when printed to
// the end, else 0.
int RunPrintJob(CPrintUi* ui, const CPrintContext* context, const CPrinterFigures& figures, int zoom,
                const std::vector<int>& pageFlags, bool areaOnly, const CPrintOptions& options,
                const char* outputFile);
