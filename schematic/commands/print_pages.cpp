// Printing pages and areas: the options and their settings, the fit scale,
// the tiling of a page printed at a zoom factor, and the Print and quick
// print commands around one print job.
#include "schematic/commands/print_pages.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "common/abortdlg.h"
#include "common/printer_info.h"
#include "common/settings.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"
#include "schematic/app/edit_window.h"
#include "schematic/design/schematic.h"
#include "schematic/objects/display_map.h"
#include "schematic/render/printer_device.h"
#include "schematic/sheets/page.h"
#include "schematic/sheets/sheet_sizes.h"
#include "schematic/shell/editor_settings.h"

namespace {

constexpr double kHundredthsPerMm = 3.937007874015748;
// The fit scale takes the printable size in pixels of 96 to the inch.
constexpr double kPixelsPerMm = 3.779527559055118;
constexpr char kDefaultInchMargin[] = "0.50";
constexpr char kDefaultMetricMargin[] = "15";

CStringSetting* const kMarginSettings[4] = {&g_prtMargLeft, &g_prtMargTop, &g_prtMargRight, &g_prtMargBottom};

std::string Text(int id) {
  char buffer[256] = "";
  LoadString(nullptr, static_cast<UINT>(id), buffer, sizeof buffer);
  return buffer;
}

double Number(const std::string& text) { return std::atof(text.c_str()); }

void SetIfChanged(CIntSetting* setting, int value) {
  if (setting->m_value == value) return;
  setting->m_value = value;
  setting->m_changed = 1;
}

// The progress line of the job: printer, port and what is printed.
void ShowProgress(CPrinterDevice* device, const std::string& what) {
  if (CAbortDlg* progress = device->GetProgress()) progress->SetMessage(what.c_str());
}

std::string PrinterNames(const CPrinterFigures& figures, int formatId) {
  const std::string format = Text(formatId);
  char text[512];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<const char*>(figures.device),
                static_cast<const char*>(figures.port));
  return text;
}

// Physical paper size in millimetres from the printable part and the pixels.
double PhysicalMm(int physicalPixels, int printablePixels, int printableMm) {
  return printablePixels > 0 ? static_cast<double>(physicalPixels) * printableMm / printablePixels : 0;
}

// The part of one sheet a tile may fill, in the page's units (millimetres,
// or hundredths of an inch): the printable size, less what of the margin
// lies beyond half the unprintable border.
double UsableSize(int printableMm, int physicalPixels, int printablePixels, double margin, bool metric) {
  const double factor = metric ? 1.0 : kHundredthsPerMm;
  const double printable = printableMm * factor;
  const double physical = PhysicalMm(physicalPixels, printablePixels, printableMm) * factor;
  const int halfUnprintable = static_cast<int>((physical - printable) / 2);
  const double beyond = margin - halfUnprintable;
  return printable - (beyond > 0 ? beyond : 0);
}

// The left or top margin text as a length in the page's units.
double MarginUnits(const CPrintOptions& options, int which) {
  const double value = Number(options.margins[which]);
  return options.units == 'm' ? value : value * 100;
}

// The options as a page of unit letter units is printed with: the margin
// texts are in the units of the window's page, which the dialog showed,
// and a page of other units is fitted and cut by lengths in its own.
CPrintOptions OptionsInUnits(const CPrintOptions& options, int units) {
  const bool metric = units == 'm';
  if ((options.units == 'm') == metric) return options;
  constexpr double kMmPerInch = 25.4;
  CPrintOptions converted = options;
  converted.units = static_cast<char>(units);
  for (std::string& margin : converted.margins) {
    const double value = Number(margin);
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", metric ? value * kMmPerInch : value / kMmPerInch);
    margin = text;
  }
  return converted;
}

// A drawing-unit size in the display units of a window showing page: the
// page's units at the scale of its size letter.
void PageDisplayUnits(const CSchPage* page, const CSchPoint& size, int* x, int* y) {
  int pinToPin = 10;
  if (page) PageSizeExtent(page->GetSizeLetter(), nullptr, nullptr, &pinToPin, nullptr);
  const int metric = page && page->GetUnits() == 'm' ? 1 : 0;
  if (x) *x = CEditWindow::DisplayValue(metric, pinToPin, size.x);
  if (y) *y = CEditWindow::DisplayValue(metric, pinToPin, size.y);
}

// The size the fit and the tiles take of width x height drawing units:
// with metric units the edit window's display units divided by 100
// (millimetres), else the drawing units as they are.
// (ui null: converted as a window showing page would, by the page's own
// units).
CSchPoint PrintedSize(CPrintUi* ui, const CSchPage* page, int width, int height, bool metric) {
  if (!metric) return CSchPoint(width, height);
  int x = 0, y = 0;
  if (ui)
    ui->ToDisplayUnits(page, CSchPoint(width, height), &x, &y);
  else
    PageDisplayUnits(page, CSchPoint(width, height), &x, &y);
  return CSchPoint(x / 100, y / 100);
}

// Tiles of a printed area of width x height drawing units at its zoom: one
// sheet each, column by column and each column from the top. Each tile's
// page rectangle starts at its share of (width, height) from origin (the
// first row and column shifted by minus the margins hm, vm), is clipped to
// the tile (and to limit, when given) and drawn. The sheets are measured
// against size, the bordered area in the units of PrintedSize. False when a
// sheet could not be ended.
bool PrintTiles(CPrintUi* ui, CPrinterDevice* device, CSchPage* page, int zoom, const CPrintOptions& options,
                CSchPoint origin, int width, int height, int hm, int vm, const CSchRect* limit, CSchPoint size) {
  const CPrinterFigures& f = device->GetFigures();
  const bool metric = options.units == 'm';
  const double scale = zoom * 0.01;
  const double printedWidth = scale * size.x;
  const double printedHeight = scale * size.y;
  const double usableWidth =
      UsableSize(f.paperWidthMm, f.physicalWidth, f.printableWidth, MarginUnits(options, kMarginLeft), metric);
  const double usableHeight =
      UsableSize(f.paperHeightMm, f.physicalHeight, f.printableHeight, MarginUnits(options, kMarginTop), metric);
  // A tile is at least one percent, so that the sheets always come to an end.
  int tileX = printedWidth > 0 ? static_cast<int>(usableWidth / printedWidth * 100) : 100;
  int tileY = printedHeight > 0 ? static_cast<int>(usableHeight / printedHeight * 100) : 100;
  if (tileX < 1) tileX = 1;
  if (tileY < 1) tileY = 1;
  const int tileWidth = static_cast<int>(static_cast<long long>(tileX) * (width + 2 * hm) / 100);
  const int tileHeight = static_cast<int>(static_cast<long long>(tileY) * (height + 2 * vm) / 100);
  for (int px = 0; px < 100; px += tileX) {
    for (int py = 0; py < 100; py += tileY) {
      CSchPoint at(origin.x + static_cast<int>(static_cast<long long>(px) * width / 100),
                   origin.y + static_cast<int>(static_cast<long long>(py) * height / 100));
      if (px == 0) at.x -= hm;
      if (py == 0) at.y -= vm;
      device->SetPageRect(&at, nullptr);
      if (!device->BeginPage()) return false;
      CSchRect clip(at.x, at.y, at.x + tileWidth, at.y + tileHeight);
      if (limit) CBox::Intersect(clip, *limit, &clip);
      device->SetClipRect(&clip);
      ui->DrawPage(page, device, &clip);
      const bool last = px + tileX >= 100 && py + tileY >= 100;
      if (!device->EndPage(last)) return false;
    }
  }
  return true;
}

// The view's units and scale from a page's size letter.
void SetViewUnitsOf(CPrintUi* ui, const CSchPage* page) {
  int pinToPin = 10;
  PageSizeExtent(page->GetSizeLetter(), nullptr, nullptr, &pinToPin, nullptr);
  ui->SetViewUnits(page->GetUnits() == 'm', pinToPin);
}

}  // namespace

// ---- the editor's defaults ----

// The program's printer as its printer information holds it (read on first
// use): its names and its device mode, which the printer set-up changes,
// turned to the orientation asked for. A program without an application
// object (the command-line tool) has no printer records of its own and
// prints on the platform's printer with its defaults.
bool CPrintUi::ReadPrinter(int orientation, CPrinterFigures* figures) {
  CPrinterInfo& printer = AppPrinterInfo();
  if (!printer.GetDevMode() && !printer.ReadDefaultPrinter()) {
    *figures = DefaultPrinterFigures(orientation);
    return figures->printableWidth > 0;
  }
  DEVMODE devMode{};
  if (const DEVMODE* kept = printer.GetDevMode())
    std::memcpy(&devMode, kept, std::min<std::size_t>(sizeof devMode, static_cast<std::size_t>(printer.GetDevModeSize())));
  devMode.dmOrientation = orientation == 2 ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  devMode.dmFields |= DM_ORIENTATION;
  ReadPrinterFigures(printer.GetDeviceName(), printer.GetDriverName(), printer.GetPortName(), &devMode, figures);
  return figures->printableWidth > 0;
}

void CPrintUi::SetViewUnits(int metric, int scale) {
  ApplyViewUnits(GetCurrentOutputDevice(), metric, scale);
}

void CPrintUi::DrawPage(CSchPage* page, COutputDevice* device, const CSchRect*) {
  if (page) page->Draw(device);
}

void CPrintUi::ToDisplayUnits(const CSchPage* page, const CSchPoint& size, int* x, int* y) {
  PageDisplayUnits(page, size, x, y);
}

void ApplyViewUnits(COutputDevice* device, int metric, int scale) {
  if (!device) return;
  if (scale <= 0) scale = 10;
  constexpr int kPageFactor = 10;
  device->SetUnits(metric ? 'm' : 'i', scale);
  int width = 0, height = 0;
  device->GetPageSize(&width, &height);
  const long long divisor = static_cast<long long>(scale) * (metric ? 250 : 254);
  device->SetBaseExtent(static_cast<int>(kPageFactor * 1000LL * width / divisor),
                        static_cast<int>(kPageFactor * 1000LL * height / divisor));
}

// ---- options and fit ----

void LoadPrintOptions(int units, CPrintOptions* options, const CPrinterFigures* figures) {
  options->units = static_cast<char>(units);
  options->scaleType = g_prtScaleType.m_value;
  options->orientation = g_prtOrient.m_value;
  options->selectedAreaOnly = 0;
  options->printerText = figures ? PrinterNames(*figures, kTextPrinterOnPort) : std::string();
  options->zoomText = std::to_string(g_prtScaleFactor.m_value);
  for (int i = 0; i < 4; ++i) {
    const char* value = kMarginSettings[i]->m_value;
    options->margins[i] = *value ? value : (units == 'm' ? kDefaultMetricMargin : kDefaultInchMargin);
  }
}

int ComputeFitScale(int extentWidth, int extentHeight, bool metric, const CPrintOptions& options,
                    const CPrinterFigures& f) {
  // The printable size in pixels of 96 to the inch; margins, the physical
  // size and the extent in hundredths of an inch.
  const int printableWidth = static_cast<int>(f.paperWidthMm * kPixelsPerMm);
  const int printableHeight = static_cast<int>(f.paperHeightMm * kPixelsPerMm);
  double marginsWidth = (Number(options.margins[kMarginLeft]) + Number(options.margins[kMarginRight])) * 100;
  double marginsHeight = (Number(options.margins[kMarginTop]) + Number(options.margins[kMarginBottom])) * 100;
  if (metric) {
    marginsWidth *= 0.03937007874015748;
    marginsHeight *= 0.03937007874015748;
  }
  const int unprintableWidth =
      static_cast<int>(PhysicalMm(f.physicalWidth, f.printableWidth, f.paperWidthMm) * kHundredthsPerMm) -
      printableWidth;
  const int unprintableHeight =
      static_cast<int>(PhysicalMm(f.physicalHeight, f.printableHeight, f.paperHeightMm) * kHundredthsPerMm) -
      printableHeight;
  double availableWidth = printableWidth;
  double availableHeight = printableHeight;
  if (marginsWidth > unprintableWidth) availableWidth -= marginsWidth - unprintableWidth;
  if (marginsHeight > unprintableHeight) availableHeight -= marginsHeight - unprintableHeight;
  const int width = metric ? static_cast<int>(extentWidth * kHundredthsPerMm) : extentWidth;
  const int height = metric ? static_cast<int>(extentHeight * kHundredthsPerMm) : extentHeight;
  if (width <= 0 || height <= 0) return 99;
  const int byHeight = static_cast<int>(availableHeight / height * 100);
  const int byWidth = static_cast<int>(availableWidth / width * 100);
  return (byHeight < byWidth ? byHeight : byWidth) - 1;
}

// ---- pages and areas ----

int PrintPage(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
              const CPrintOptions& options, int index) {
  CSchematic* design = context->design;
  const int number = index + 1;
  CSchPage* page = nullptr;
  bool loadedHere = false;
  if (design->FindLoadedPage(number, &page) != 0 || page == nullptr) {
    if (design->GetPage(number, &page, 0) != 0 || page == nullptr) return 0;
    loadedHere = true;
  }
  int width = 0, height = 0, hm = 0, vm = 0;
  page->GetDrawingSize(&width, &height);
  page->GetBorderMargins(&hm, &vm);
  const int units = page->GetUnits();
  SetViewUnitsOf(ui, page);

  const std::string format = Text(kTextPrintingPage);
  char progress[600];
  std::snprintf(progress, sizeof progress, format.c_str(), static_cast<const char*>(device->GetFigures().device),
                static_cast<const char*>(device->GetFigures().port), number);
  ShowProgress(device, progress);

  // Any page of the design, whatever the window shows: measured, fitted
  // and cut by its own units, the margins too.
  const CSchPoint size = PrintedSize(nullptr, page, width + 2 * hm, height + 2 * vm, units == 'm');
  const CPrintOptions pageOptions = OptionsInUnits(options, units);
  bool ok = true;
  if (zoom == 0) {
    device->SetZoomValue(ComputeFitScale(size.x, size.y, units == 'm', pageOptions, device->GetFigures()));
    device->Zoom(0, nullptr);
    const CSchPoint origin(-hm, -vm);
    device->SetPageRect(&origin, nullptr);
    ok = device->BeginPage() != 0;
    if (ok) {
      const CSchRect whole(-hm, -vm, width + hm, height + vm);
      device->SetClipRect(&whole);
      ui->DrawPage(page, device, nullptr);
      ok = device->EndPage(true) != 0;
    }
  } else {
    device->SetZoomValue(zoom);
    device->Zoom(0, nullptr);
    ok = PrintTiles(ui, device, page, zoom, pageOptions, CSchPoint(0, 0), width, height, hm, vm, nullptr, size);
  }
  if (loadedHere) design->UnloadPage(number);
  return ok ? 1 : 0;
}

int PrintArea(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
              const CPrintOptions& options) {
  if (!context->hasArea) return 1;
  CSchRect area = context->area;
  area.Normalize();
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const bool metric = options.units == 'm';
  const CSchPoint size = PrintedSize(ui, context->page, width, height, metric);
  ShowProgress(device, PrinterNames(device->GetFigures(), kTextPrintingArea));
  if (zoom == 0) {
    device->SetZoomValue(ComputeFitScale(size.x, size.y, metric, options, device->GetFigures()));
    device->Zoom(0, nullptr);
    const CSchPoint origin(area.left, area.top);
    device->SetPageRect(&origin, nullptr);
    if (device->BeginPage()) {
      device->SetClipRect(&area);
      ui->DrawPage(context->page, device, &area);
      device->EndPage(true);
    }
    return 1;
  }
  device->SetZoomValue(zoom);
  device->Zoom(0, nullptr);
  PrintTiles(ui, device, context->page, zoom, options, CSchPoint(area.left, area.top), width, height, 0, 0, &area,
             size);
  return 1;
}

int PrintPages(CPrintUi* ui, const CPrintContext* context, CPrinterDevice* device, int zoom,
               const std::vector<int>& pageFlags, int pageCount, const CPrintOptions& options) {
  int result = 1;
  for (int i = 0; i < pageCount && i < static_cast<int>(pageFlags.size()); ++i) {
    if (!pageFlags[static_cast<std::size_t>(i)]) continue;
    if (CPrinterDevice::IsPrintingCancelled()) break;
    if (!PrintPage(ui, context, device, zoom, options, i)) {
      result = CPrinterDevice::IsPrintingCancelled() ? 1 : 0;
      break;
    }
  }
  // The view shows the current page's units again.
  if (context->page) SetViewUnitsOf(ui, context->page);
  return result;
}

// ---- the commands ----

int RunPrintJob(CPrintUi* ui, const CPrintContext* context, const CPrinterFigures& figures, int zoom,
                const std::vector<int>& pageFlags, bool areaOnly, const CPrintOptions& options,
                const char* outputFile) {
  const bool metric = options.units == 'm';
  double left = Number(options.margins[kMarginLeft]);
  double top = Number(options.margins[kMarginTop]);
  if (!metric) {
    left *= 100;
    top *= 100;
  }
  CPrinterDevice device(figures);
  if (outputFile) device.SetOutputFile(outputFile);
  device.SetPageOffset(left, top, metric);
  COutputDevice* previous = SetCurrentOutputDevice(&device);
  const int previousPrinting = GetPrintingFlag();
  SetPrintingFlag(1);
  int result = 0;
  if (device.BeginDocument(0, nullptr, nullptr)) {
    const int pageCount = context->design ? context->design->GetPageCount() : 0;
    result = areaOnly ? PrintArea(ui, context, &device, zoom, options)
                      : PrintPages(ui, context, &device, zoom, pageFlags, pageCount, options);
    device.EndDocument(0, 0);
  }
  SetCurrentOutputDevice(previous);
  SetPrintingFlag(previousPrinting);
  return result == 1 && device.JobSucceeded() ? 1 : 0;
}

namespace {

// Zoom 0 (fit), or the zoom text's percentage less one.
int JobZoom(const CPrintOptions& options) {
  return options.scaleType == 1 ? 0 : std::atoi(options.zoomText.c_str()) - 1;
}

int PageUnits(const CPrintContext* context) { return context->page ? context->page->GetUnits() : 'i'; }

}  // namespace

int OnPrint(CPrintUi* ui, const CPrintContext* context) {
  if (!ui || !context || !context->design) return 0;
  CPrinterFigures figures;
  if (!ui->ReadPrinter(g_prtOrient.m_value, &figures)) return 0;
  CPrintDialogRecord record;
  LoadPrintOptions(PageUnits(context), &record.options, &figures);
  std::string previousMargins[4];
  for (int i = 0; i < 4; ++i) previousMargins[i] = record.options.margins[i];
  const int pageCount = context->design->GetPageCount();
  for (int i = 1; i <= pageCount; ++i) record.pageNames.push_back("Page " + std::to_string(i));
  record.pageFlags.assign(static_cast<std::size_t>(pageCount), 0);
  if (context->pageNumber >= 1 && context->pageNumber <= pageCount)
    record.pageFlags[static_cast<std::size_t>(context->pageNumber - 1)] = 1;
  record.areaAvailable = context->hasArea;
  if (ui->RunDialog("DLGPRINT", &record) != IDOK) return 0;
  const CPrintOptions& options = record.options;
  record.pageFlags.resize(static_cast<std::size_t>(pageCount), 0);
  const int previousCursor = ui->SetCursorShape(1);

  ui->ReadPrinter(options.orientation, &figures);
  SetIfChanged(&g_prtOrient, options.orientation);
  if (options.scaleType == 2) SetIfChanged(&g_prtScaleFactor, std::atoi(options.zoomText.c_str()));
  SetIfChanged(&g_prtScaleType, options.scaleType);
  for (int i = 0; i < 4; ++i)
    if (strcasecmp(options.margins[i].c_str(), previousMargins[i].c_str()) != 0)
      kMarginSettings[i]->Set(options.margins[i].c_str());

  const int result = RunPrintJob(ui, context, figures, JobZoom(options), record.pageFlags,
                                 options.selectedAreaOnly != 0, options, nullptr);
  ui->SetCursorShape(previousCursor);
  ui->RepaintView();
  return result;
}

int OnQuickPrint(CPrintUi* ui, const CPrintContext* context) {
  if (!ui || !context || !context->design) return 0;
  const int previousCursor = ui->SetCursorShape(1);
  CPrinterFigures figures;
  if (!ui->ReadPrinter(g_prtOrient.m_value, &figures)) {
    ui->SetCursorShape(previousCursor);
    return 0;
  }
  CPrintOptions options;
  LoadPrintOptions(PageUnits(context), &options, &figures);
  std::vector<int> flags(static_cast<std::size_t>(context->design->GetPageCount()), 0);
  if (context->pageNumber >= 1 && context->pageNumber <= static_cast<int>(flags.size()))
    flags[static_cast<std::size_t>(context->pageNumber - 1)] = 1;
  const int result =
      RunPrintJob(ui, context, figures, JobZoom(options), flags, context->hasArea, options, nullptr);
  ui->SetCursorShape(previousCursor);
  ui->RepaintView();
  return result;
}
