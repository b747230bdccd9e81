// The output device of the printer. A print command makes one, gives it the
// left and top margins, makes it the current output device and brackets the
// job with BeginDocument / EndDocument and every sheet with BeginPage /
// EndPage; the page objects then draw as on the screen. A sheet maps
// hundredths of an inch (the paper's millimetres * 3.937007874015748) onto
// the printable pixels; the margins move the viewport origin. While a job
// runs the progress dialog is open; its Cancel button stops the job after
// the sheet in progress.
#pragma once

#include <memory>
#include <string>

#include "platform/framework/cstring.h"
#include "platform/gdi/gdi.h"
#include "schematic/render/gdi_device.h"

class CAbortDlg;

// What the printer device knows of its printer: names, the paper and its
// printable part, the printing offset, the colours and the device mode the
// program keeps for it.
struct CPrinterFigures {
  CString device;
  CString driver;
  CString port;
  int paperWidthMm = 0;      // HORZSIZE
  int paperHeightMm = 0;     // VERTSIZE
  int printableWidth = 0;    // HORZRES, pixels
  int printableHeight = 0;   // VERTRES, pixels
  int physicalWidth = 0;     // PHYSICALWIDTH, pixels
  int physicalHeight = 0;    // PHYSICALHEIGHT, pixels
  int offsetX = 0;           // PHYSICALOFFSETX, pixels
  int offsetY = 0;           // PHYSICALOFFSETY, pixels
  int colours = 0;           // NUMCOLORS, or 2 ^ BITSPIXEL when the printer has more than a palette
  DEVMODE devMode{};
};

// The figures of a printer read through an information context of it with
// devMode (null: the printer's defaults). False, with *out keeping the
// names only, when no information context could be made.
bool ReadPrinterFigures(const char* device, const char* driver, const char* port, const DEVMODE* devMode,
                        CPrinterFigures* out);
// The platform's printer, portrait (orientation 1) or landscape (2).
CPrinterFigures DefaultPrinterFigures(int orientation);

// Message ids of printing (render.kres).
constexpr int kMsgCantFindPrinter = 2202;
constexpr int kMsgCantStartPrinting = 413;
constexpr int kMsgPrintOutOfDisk = 2204;
constexpr int kMsgPrintOutOfMemory = 2205;
constexpr int kMsgPrintCanceledByProgram = 2206;
constexpr int kMsgPrintCanceledByManager = 2207;
constexpr int kMsgPrintFailed = 2208;
constexpr int kTextInitializingPrinter = 29240;
constexpr int kTextPrintDocumentName = 29241;

class CPrinterDevice : public CGdiDevice {
 public:
  explicit CPrinterDevice(const CPrinterFigures& figures);
  ~CPrinterDevice() override;

  // The paper in millimetres.
  void GetPageSize(int* width, int* height) override;
  // The printable pixels.
  void GetClientSize(int* width, int* height) override;
  // Left and top margins, millimetres when metric, else hundredths of an
  // inch: the viewport origin becomes that far in from the paper's edge,
  // less the printing offset (never below 0).
  void SetPageOffset(double x, double y, bool metric) override;
  // Opens the job (2202 when the printer has no context, 413 when the
  // document cannot be started) and sets the first sheet up; a second call
  // on an open job only counts.
  bool BeginDocument(int mode, CSchRect* paintRect, void* context) override;
  // Closes the job (or lowers the count of nested calls). 0.
  int EndDocument(int a, int b) override;
  // Starts a sheet: true when it was started.
  int BeginPage() override;
  // Ends the sheet (setUpAgain: the sheet is set up afresh). False when the
  // user cancelled or the sheet could not be written (its message shown):
  // the job then stops.
  int EndPage(bool setUpAgain) override;
  // The window extent from the base extent at the zoom the print command
  // set; the window origin rounded to the grid.
  void Zoom(int step, const CSchPoint* centre) override;
  // The window origin becomes origin and, with second, the window extent
  // second. 1.
  int SetPageRect(const CSchPoint* origin, const CSchPoint* second) override;
  // Drawing is clipped to rect; false without a context.
  int SetClipRect(const CSchRect* rect) override;
  // Paper is not painted.
  int EraseBackground(const CSchRect* rect) override;
  bool IsTextLegible(int height) override;
  // No gaps on paper: a whole line.
  int DrawGappedLine(int x1, int y1, int x2, int y2) override;
  int EraseGappedLine(int x1, int y1, int x2, int y2) override;
  // PRINTGETCHARPLACEMENT, unless the printer takes PostScript but not plain
  // pass-through data.
  bool UseCharacterPlacement() override;

  const CPrinterFigures& GetFigures() const { return m_figures; }
  // The PDF file of the job (empty: the printer's own folder and name).
  void SetOutputFile(const char* path) { m_outputFile = path ? path : ""; }
  // False once the job failed to start or a sheet or the document could not
  // be written, or the user cancelled it.
  bool JobSucceeded() const { return m_jobSucceeded; }
  // The progress dialog of the open job; null outside a job.
  CAbortDlg* GetProgress() const { return m_progress.get(); }
  // Whether the user pressed Cancel in the progress dialog.
  static bool IsPrintingCancelled();

 private:
  void SetUpSheet();
  void ApplyViewportOrigin();
  void CloseProgress();

  CPrinterFigures m_figures;
  std::string m_outputFile;
  std::unique_ptr<CAbortDlg> m_progress;
  int m_nesting = 0;  // BeginDocument calls on the open job
  bool m_jobSucceeded = true;
};
