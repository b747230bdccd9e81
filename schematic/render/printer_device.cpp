// The printer device: the job and its progress dialog, the sheet mapping,
// the margins, cancelling and the printer's answers about character
// placement.
#include "schematic/render/printer_device.h"

#include <algorithm>

#include "common/abortdlg.h"
#include "common/msgbox.h"
#include "platform/controls/dialog.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/objects/display_attrs.h"

namespace {

// Hundredths of an inch in a millimetre, 100 / 25.4, so 210 mm come to 826 after truncation.
constexpr double kHundredthsPerMm = 3.937007874015748;

// A string that cannot be loaded gives empty text, and a longer one is cut at 255 characters.
std::string Text(int id) {
  char buffer[256] = "";
  LoadString(nullptr, static_cast<UINT>(id), buffer, sizeof buffer);
  return buffer;
}

// While the spooler writes a sheet: the messages of the thread are served
// (the progress dialog's through its dialog handling) until none is left or
// the user cancelled. The job goes on unless an error came or the user
// cancelled.
BOOL PrinterAbortProc(HDC, int error) {
  MSG msg;
  // The cancel is tested before each message, so pressing the button ends the loop at once.
  // PeekMessage does not wait, so printing resumes when the queue is empty.
  while (!CPrinterDevice::IsPrintingCancelled() && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HWND dialog = CAbortDlg::GetWindow();
    if (dialog && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // FALSE tells the system to drop the job. Just the low 16 bits of the error are looked at.
  return (error & 0xFFFF) == 0 && !CPrinterDevice::IsPrintingCancelled() ? TRUE : FALSE;
}

// The message of a failed sheet.
int SheetErrorMessage(int code) {
  switch (code) {
    case SP_OUTOFMEMORY: return kMsgPrintOutOfMemory;
    case SP_OUTOFDISK: return kMsgPrintOutOfDisk;
    case SP_USERABORT: return kMsgPrintCanceledByManager;
    case SP_APPABORT: return kMsgPrintCanceledByProgram;
    default: return kMsgPrintFailed;
  }
}

}  // namespace

bool ReadPrinterFigures(const char* device, const char* driver, const char* port, const DEVMODE* devMode,
                        CPrinterFigures* out) {
  // Names and settings are filled in before the printer is opened, so they are there even when
  // false is returned; the measured figures are then left as they were.
  out->device = device ? device : "";
  out->driver = driver ? driver : "";
  out->port = port ? port : "";
  if (devMode) out->devMode = *devMode;
  // An information context answers questions about the printer without starting any output.
  HDC ic = CreateIC(driver, device, port, devMode);
  if (!ic) return false;
  out->paperWidthMm = GetDeviceCaps(ic, HORZSIZE);
  out->paperHeightMm = GetDeviceCaps(ic, VERTSIZE);
  out->printableWidth = GetDeviceCaps(ic, HORZRES);
  out->printableHeight = GetDeviceCaps(ic, VERTRES);
  out->physicalWidth = GetDeviceCaps(ic, PHYSICALWIDTH);
  out->physicalHeight = GetDeviceCaps(ic, PHYSICALHEIGHT);
  out->offsetX = GetDeviceCaps(ic, PHYSICALOFFSETX);
  out->offsetY = GetDeviceCaps(ic, PHYSICALOFFSETY);
  const int colours = GetDeviceCaps(ic, NUMCOLORS);
  const int bits = GetDeviceCaps(ic, BITSPIXEL);
  // Devices with more than 8 bits per pixel report -1 colours, so the number comes from the depth:
  // 16 bits give 65536, 24 or more give 16777216.
  out->colours = colours >= 0 ? colours : (bits >= 24 ? 1 << 24 : 1 << std::max(bits, 1));
  DeleteDC(ic);
  return true;
}

// Orientation 2 is landscape and any other value portrait. If the printer cannot be opened, the
// figures hold just the names and settings.
CPrinterFigures DefaultPrinterFigures(int orientation) {
  DEVMODE dm{};
  GetDefaultPrinterDevMode(&dm);
  dm.dmOrientation = orientation == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  CPrinterFigures figures;
  ReadPrinterFigures(KSTV_PRINTER_NAME, KSTV_PRINTER_DRIVER, KSTV_PRINTER_PORT, &dm, &figures);
  return figures;
}

// Asks the dialog class rather than a device, so the abort procedure, which receives no device
// object, can use it too.
bool CPrinterDevice::IsPrintingCancelled() { return CAbortDlg::GetStopState() == CAbortDlg::kUserStopped; }

CPrinterDevice::CPrinterDevice(const CPrinterFigures& figures) : m_figures(figures) {}

CPrinterDevice::~CPrinterDevice() {
  if (m_dc) {
    // A stock pen takes the place of our own first, because a pen still selected in a device
    // context cannot be deleted.
    SelectObject(m_dc, GetStockObject(BLACK_PEN));
    if (m_pen) DeleteObject(m_pen);
    m_pen = nullptr;
    DeleteDC(m_dc);
    m_dc = nullptr;
  }
  CloseProgress();
}

void CPrinterDevice::GetPageSize(int* width, int* height) {
  if (width) *width = m_figures.paperWidthMm;
  if (height) *height = m_figures.paperHeightMm;
}

void CPrinterDevice::GetClientSize(int* width, int* height) {
  if (width) *width = m_figures.printableWidth;
  if (height) *height = m_figures.printableHeight;
}

void CPrinterDevice::SetPageOffset(double x, double y, bool metric) {
  // Offsets that are not metric are in hundredths of an inch: 100 becomes 25.4 mm.
  if (!metric) {
    x *= 0.254;
    y *= 0.254;
  }
  // Printable pixels per millimetre of paper, or 0 when the paper size is unknown, which avoids a
  // division by zero.
  const double perMmX = m_figures.paperWidthMm ? static_cast<double>(m_figures.printableWidth) / m_figures.paperWidthMm : 0;
  const double perMmY =
      m_figures.paperHeightMm ? static_cast<double>(m_figures.printableHeight) / m_figures.paperHeightMm : 0;
  // Pixel 0 lies at the corner of the printable area, so the unprintable margin is taken off. At
  // 24 pixels per mm and a margin of 100, an offset of 10 mm gives 140, while 3 mm gives -28 and
  // is raised to 0.
  const int ox = static_cast<int>(perMmX * x - m_figures.offsetX);
  const int oy = static_cast<int>(perMmY * y - m_figures.offsetY);
  m_viewportOrigin = CSchPoint(std::max(ox, 0), std::max(oy, 0));
  ApplyViewportOrigin();
}

// The origin is kept in the member, so an offset set before the job opens is not lost and EndPage
// can apply it again.
void CPrinterDevice::ApplyViewportOrigin() {
  if (m_dc) SetViewportOrgEx(m_dc, m_viewportOrigin.x, m_viewportOrigin.y, nullptr);
}

void CPrinterDevice::CloseProgress() {
  if (!m_progress) return;
  m_progress->Close();
  m_progress.reset();
}

bool CPrinterDevice::BeginDocument(int, CSchRect*, void*) {
  // A document begun inside another joins the open job. Each such call needs its own EndDocument,
  // which only lowers the count.
  if (m_dc) {
    ++m_nesting;
    return true;
  }
  m_jobSucceeded = false;
  m_dc = CreateDC(m_figures.driver, m_figures.device, m_figures.port, &m_figures.devMode);
  if (!m_dc) {
    MsgBoxWarningId(kMsgCantFindPrinter, nullptr);
    return false;
  }
  // The abort procedure has to be in place before StartDoc to be used for this job.
  SetAbortProc(m_dc, PrinterAbortProc);
  m_progress = std::make_unique<CAbortDlg>(Text(kTextPrintDocumentName).c_str(), nullptr);
  m_progress->Open(Text(kTextInitializingPrinter).c_str(), -1, 0);
  // info holds just a pointer to the name, so the string must outlive the StartDoc call.
  const std::string name = Text(kTextPrintDocumentName);
  DOCINFO info{};
  info.cbSize = 20;
  info.lpszDocName = name.c_str();
  info.lpszOutput = m_outputFile.empty() ? nullptr : m_outputFile.c_str();
  if (StartDoc(m_dc, &info) < 0) {
    MsgBoxWarningId(kMsgCantStartPrinting, nullptr);
    // Everything opened so far is undone. With m_dc null again, the next BeginDocument starts
    // afresh instead of counting as nested.
    DeleteDC(m_dc);
    m_dc = nullptr;
    CloseProgress();
    return false;
  }
  m_jobSucceeded = true;
  SetUpSheet();
  return true;
}

// Maps the whole sheet, in hundredths of an inch, onto the printable pixels. The mapping comes
// before SelectFont, which converts the font height through it.
void CPrinterDevice::SetUpSheet() {
  if (m_fontHandle) SelectObject(m_dc, m_fontHandle);
  m_origin = CSchPoint(0, 0);
  m_extent = CSchPoint(static_cast<int>(m_figures.paperWidthMm * kHundredthsPerMm),
                       static_cast<int>(m_figures.paperHeightMm * kHundredthsPerMm));
  m_baseExtent = m_extent;
  m_viewportExtent = CSchPoint(m_figures.printableWidth, m_figures.printableHeight);
  ApplyMapping();
  SetFont(m_font);
  SelectFont(100, false);
  if (m_pen) SelectObject(m_dc, m_pen);
  if (m_brush) SelectObject(m_dc, m_brush);
  ResetDrawingState();
  // A printer with two colours gets white, so the page's background colour is not turned into
  // black or a pattern.
  SetBkColor(m_dc, m_figures.colours <= 2 ? RGB(255, 255, 255) : GetBackgroundColor());
}

int CPrinterDevice::EndDocument(int, int) {
  if (m_nesting > 0) {
    --m_nesting;
    return 0;
  }
  if (!m_dc) return 0;
  if (!IsPrintingCancelled()) {
    if (EndDoc(m_dc) < 0) m_jobSucceeded = false;
  } else {
    m_jobSucceeded = false;
  }
  // The drawing objects are released while the device context still exists.
  ReleaseDrawingObjects();
  DeleteDC(m_dc);
  m_dc = nullptr;
  CloseProgress();
  return 0;
}

int CPrinterDevice::BeginPage() {
  if (!m_dc) return 0;
  if (StartPage(m_dc) <= 0) {
    m_jobSucceeded = false;
    return 0;
  }
  // Objects and mapping are selected again for each sheet, so drawing does not depend on what
  // StartPage leaves in the device context.
  if (m_fontHandle) SelectObject(m_dc, m_fontHandle);
  if (m_pen) SelectObject(m_dc, m_pen);
  if (m_brush) SelectObject(m_dc, m_brush);
  ApplyMapping();
  return 1;
}

int CPrinterDevice::EndPage(bool setUpAgain) {
  if (!m_dc) return 0;
  // A cancelled job has been dropped by the spooler: its sheets are not
  // ended; the page loop sees the cancel and stops after this sheet.
  const bool cancelled = IsPrintingCancelled();
  const int result = cancelled ? 0 : ::EndPage(m_dc);
  // Asked a second time because the user may cancel while ::EndPage runs. A cancel shows no error
  // message and still returns 1; a real failure returns 0.
  if (cancelled || IsPrintingCancelled()) {
    m_jobSucceeded = false;
  } else if (result < 0) {
    m_jobSucceeded = false;
    MsgBoxWarningId(static_cast<UINT>(SheetErrorMessage(result)), nullptr);
    return 0;
  }
  if (m_fontHandle) SelectObject(m_dc, m_fontHandle);
  if (m_pen) SelectObject(m_dc, m_pen);
  SetBkMode(m_dc, TRANSPARENT);
  ApplyViewportOrigin();
  if (setUpAgain) SetUpSheet();
  return 1;
}

void CPrinterDevice::Zoom(int step, const CSchPoint*) {
  // At zoom 10 a step further out is refused, and origin and extent stay unchanged.
  if (m_zoom == 10 && step < 0) return;
  m_extent = ExtentAtZoom(m_zoom);
  m_viewportExtent = CSchPoint(m_figures.printableWidth, m_figures.printableHeight);
  const int g = g_gridSize.m_value > 0 ? g_gridSize.m_value : 1;
  // Moves the origin to the nearest grid point: with a grid of 10, 27 becomes 30 and 24 becomes
  // 20. A grid setting of 0 or less counts as 1, so the division is valid.
  m_origin = CSchPoint((m_origin.x + g / 2) / g * g, (m_origin.y + g / 2) / g * g);
  ApplyMapping();
}

int CPrinterDevice::SetPageRect(const CSchPoint* origin, const CSchPoint* second) {
  // Either pointer may be null, which leaves that part of the mapping unchanged.
  if (origin) m_origin = *origin;
  if (second) m_extent = *second;
  ApplyMapping();
  return 1;
}

int CPrinterDevice::SetClipRect(const CSchRect* rect) {
  if (!m_dc || !rect) return 0;
  CSchRect r = *rect;
  r.Normalize();
  // Clip regions are in device pixels, so the corners are converted and then sorted again in case
  // the mapping turns an axis round.
  POINT corners[2] = {POINT{r.left, r.top}, POINT{r.right, r.bottom}};
  LPtoDP(m_dc, corners, 2);
  HRGN region = CreateRectRgn(std::min(corners[0].x, corners[1].x), std::min(corners[0].y, corners[1].y),
                              std::max(corners[0].x, corners[1].x), std::max(corners[0].y, corners[1].y));
  SelectClipRgn(m_dc, region);
  DeleteObject(region);
  return 1;
}

int CPrinterDevice::EraseBackground(const CSchRect*) { return 0; }

// When the printer is the judging device, DrawText therefore never replaces small text with a
// line.
bool CPrinterDevice::IsTextLegible(int) { return true; }

int CPrinterDevice::DrawGappedLine(int x1, int y1, int x2, int y2) { return DrawLine(x1, y1, x2, y2); }

int CPrinterDevice::EraseGappedLine(int x1, int y1, int x2, int y2) { return EraseLine(x1, y1, x2, y2); }

bool CPrinterDevice::UseCharacterPlacement() {
  if (!g_printCharPlacement.m_value) return false;
  // Without a device context there is nothing to ask, so the setting alone decides.
  if (!m_dc) return true;
  auto supports = [this](int escape) {
    return Escape(m_dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<const char*>(&escape), nullptr) > 0;
  };
  // A printer without PostScript passthrough may use character placement. One that has it may do
  // so only if it lacks the general PASSTHROUGH escape.
  if (!supports(POSTSCRIPT_PASSTHROUGH)) return true;
  return !supports(PASSTHROUGH);
}
