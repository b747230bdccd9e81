// The virtual PDF printer. A printer DC draws into a page surface at the
// printer's resolution (white at every StartPage); EndPage asks the abort
// procedure whether to go on and then places the page, as an image at
// paper size, into a cairo PDF surface, with the texts drawn on the page
// laid under the image as text (for search and text extraction). The PDF is written under a
// temporary name next to the target and renamed by EndDoc, so a cancelled
// or failed job leaves no partial file behind. Cairo is loaded by the first
// StartDoc (cairo_library.h); when it cannot be, the job fails there.
#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/gdi/cairo_library.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiinternal.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/namespace.h"

namespace kstv::gdi {
namespace {

// Paper sizes in tenths of a millimetre (portrait).
struct Paper {
  short id;
  int widthTenthsMm;
  int heightTenthsMm;
};
constexpr Paper kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794},
    {DMPAPER_LEGAL, 2159, 3556},
    {DMPAPER_A4, 2100, 2970},
};
constexpr int kDefaultDpi = 300;
constexpr int kMinDpi = 72;
constexpr int kMaxDpi = 600;
// The page surface is 4 bytes a pixel; keep one page under 256 MB.
constexpr long long kMaxPagePixels = 64LL * 1024 * 1024;

int DpiOfQuality(short q) {
  switch (q) {
    case DMRES_DRAFT:
    case DMRES_LOW: return 150;
    case DMRES_MEDIUM: return 300;
    case DMRES_HIGH: return 600;
    default: return q > 0 ? std::clamp<int>(q, kMinDpi, kMaxDpi) : kDefaultDpi;
  }
}

// Code page 1252 text to UTF-8 (PDF metadata).
std::string Utf8(const char* s) {
  static const unsigned short kHigh[32] = {0x20AC, 0x81,   0x201A, 0x192,  0x201E, 0x2026, 0x2020, 0x2021,
                                           0x2C6,  0x2030, 0x160,  0x2039, 0x152,  0x8D,   0x17D,  0x8F,
                                           0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x2DC,  0x2122, 0x161,  0x203A, 0x153,  0x9D,   0x17E,  0x178};
  std::string out;
  for (; s != nullptr && *s != '\0'; ++s) {
    unsigned c = static_cast<unsigned char>(*s);
    if (c >= 0x80 && c < 0xA0) c = kHigh[c - 0x80];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// A file name from a document name: characters Linux or Windows would
// trip over become '_'.
std::string SafeFileName(const char* docName) {
  std::string name;
  for (const char* p = docName; p != nullptr && *p != '\0' && name.size() < 100; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    name.push_back(c < 0x20 || std::strchr("\\/:*?\"<>|", c) != nullptr ? '_' : static_cast<char>(c));
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
  if (name.empty()) name = "Document";
  return name;
}

// The loaded cairo table; only called while a PDF surface exists, which
// StartDoc creates after loading the library.
const CairoLibrary& Cairo() {
  const CairoLibrary* cairo = LoadCairo(nullptr);
  assert(cairo != nullptr);
  return *cairo;
}

// A printer without its PDF library cannot print: the user learns why on
// standard error and the program through StartDoc's failure.
bool CairoLoaded() {
  std::string why;
  if (LoadCairo(&why) != nullptr) return true;
  std::fprintf(stderr, "printer: cannot print (%s)\n", why.c_str());
  SetLastError(ERROR_MOD_NOT_FOUND);
  return false;
}

int NextJobId() {
  static int job = 0;
  return ++job;
}

// The print job and settings a printer DC carries.
class PrintJob : public DcExtension {
 public:
  ~PrintJob() override { Abort(); }

  void Abort() {
    if (pdf != nullptr) {
      const CairoLibrary& cairo = Cairo();
      cairo.surface_finish(pdf);
      cairo.surface_destroy(pdf);
      pdf = nullptr;
    }
    if (!partPath.empty()) ::unlink(partPath.c_str());
    partPath.clear();
    docOpen = false;
    pageOpen = false;
  }

  DEVMODE dm{};
  int dpiX = kDefaultDpi;
  int dpiY = kDefaultDpi;
  double paperWidthIn = 8.5;   // inches, after orientation
  double paperHeightIn = 11;
  ABORTPROC abortProc = nullptr;
  bool docOpen = false;
  bool pageOpen = false;
  int jobId = 0;
  int pages = 0;
  cairo_surface_t* pdf = nullptr;
  std::string path;      // the finished file
  std::string partPath;  // written while the job runs
  // The texts of the page being drawn (PrinterNoteText).
  struct PageText {
    double x, y;      // baseline start, device pixels
    double height;    // device pixels
    double width;     // device pixels the run was drawn over
    std::string utf8;
  };
  std::vector<PageText> texts;
};

PrintJob* JobOf(HDC hdc) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return nullptr;
  auto* job = dc->kind == DcKind::Printer ? dynamic_cast<PrintJob*>(dc->ext.get()) : nullptr;
  if (job == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return job;
}

// The page surface exists from StartPage to the end of the document (a
// printer page is tens of megabytes); outside a page drawing goes nowhere.
void ClearPage(DcObject* dc) {
  std::size_t n = static_cast<std::size_t>(dc->ownWidth) * dc->ownHeight;
  if (dc->ownPixels.size() != n) {
    dc->ownPixels.assign(n, 0x00FFFFFFu);
  } else {
    std::fill(dc->ownPixels.begin(), dc->ownPixels.end(), 0x00FFFFFFu);
  }
}

void DropPage(HDC hdc) {
  if (DcObject* dc = FindDc(hdc)) {
    dc->ownPixels.clear();
    dc->ownPixels.shrink_to_fit();
  }
}

}  // namespace

void PrinterNoteText(DcObject* dc, POINT baseline, int height, int width, const char* s, int n) {
  auto* job = dynamic_cast<PrintJob*>(dc->ext.get());
  if (job == nullptr || !job->pageOpen || n <= 0) return;
  job->texts.push_back(PrintJob::PageText{static_cast<double>(baseline.x), static_cast<double>(baseline.y),
                                          static_cast<double>(height), static_cast<double>(width),
                                          Utf8(std::string(s, static_cast<std::size_t>(n)).c_str())});
}

}  // namespace kstv::gdi

using namespace kstv::gdi;

void GetDefaultPrinterDevMode(DEVMODE* dm) {
  if (dm == nullptr) return;
  *dm = DEVMODE{};
  std::strncpy(dm->dmDeviceName, KSTV_PRINTER_NAME, CCHDEVICENAME - 1);
  dm->dmSpecVersion = 0x0400;
  dm->dmSize = static_cast<WORD>(sizeof(DEVMODE));
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR | DM_YRESOLUTION;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_LETTER;
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmPrintQuality = kDefaultDpi;
  dm->dmYResolution = kDefaultDpi;
  dm->dmColor = DMCOLOR_COLOR;
}

std::string GetPrintOutputFolder() {
  std::string dir;
  if (const char* e = std::getenv("KSTV_PRINT_DIR"); e != nullptr && *e != '\0') {
    dir = e;
  } else if (const char* t = std::getenv("TMPDIR"); t != nullptr && *t != '\0') {
    dir = t;
  } else {
    dir = "/tmp";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

bool GdiIsPrinterName(const char* name) {
  return name != nullptr && (strcasecmp(name, KSTV_PRINTER_NAME) == 0 || strcasecmp(name, KSTV_PRINTER_DRIVER) == 0);
}

void GdiMergePrinterDevMode(DEVMODE* into, const DEVMODE* from) {
  DEVMODE& dm = *into;
  const DEVMODE& in = *from;
  DWORD f = in.dmFields;
  if ((f & DM_ORIENTATION) && (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in.dmOrientation;
  if (f & DM_PAPERSIZE) {
    for (const Paper& p : kPapers)
      if (p.id == in.dmPaperSize) dm.dmPaperSize = p.id;
  }
  if ((f & DM_PAPERLENGTH) && (f & DM_PAPERWIDTH) && in.dmPaperLength > 0 && in.dmPaperWidth > 0) {
    dm.dmPaperLength = in.dmPaperLength;
    dm.dmPaperWidth = in.dmPaperWidth;
    dm.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  }
  if ((f & DM_COPIES) && in.dmCopies > 0) dm.dmCopies = in.dmCopies;
  if ((f & DM_PRINTQUALITY) && in.dmPrintQuality != 0) dm.dmPrintQuality = in.dmPrintQuality;
  if (f & DM_YRESOLUTION) dm.dmYResolution = in.dmYResolution;
  else if (f & DM_PRINTQUALITY) dm.dmYResolution = in.dmPrintQuality;
  if ((f & DM_COLOR) && (in.dmColor == DMCOLOR_MONOCHROME || in.dmColor == DMCOLOR_COLOR))
    dm.dmColor = in.dmColor;
}

HDC GdiCreatePrinterDC(const char* driver, const char* device, const DEVMODE* dmIn, bool infoOnly) {
  bool ours = GdiIsPrinterName(device) || ((device == nullptr || *device == '\0') && GdiIsPrinterName(driver));
  if (!ours) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto job = std::make_unique<PrintJob>();
  DEVMODE& dm = job->dm;
  GetDefaultPrinterDevMode(&dm);
  if (dmIn != nullptr) GdiMergePrinterDevMode(&dm, dmIn);
  job->dpiX = DpiOfQuality(dm.dmPrintQuality);
  job->dpiY = dm.dmYResolution > 0 ? std::clamp<int>(dm.dmYResolution, kMinDpi, kMaxDpi) : job->dpiX;

  int wTenths = 2159, hTenths = 2794;
  if ((dm.dmFields & DM_PAPERLENGTH) && (dm.dmFields & DM_PAPERWIDTH)) {
    wTenths = dm.dmPaperWidth;
    hTenths = dm.dmPaperLength;
  } else {
    for (const Paper& p : kPapers)
      if (p.id == dm.dmPaperSize) {
        wTenths = p.widthTenthsMm;
        hTenths = p.heightTenthsMm;
      }
  }
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(wTenths, hTenths);
  job->paperWidthIn = wTenths / 254.0;
  job->paperHeightIn = hTenths / 254.0;
  int wPx = static_cast<int>(std::lround(job->paperWidthIn * job->dpiX));
  int hPx = static_cast<int>(std::lround(job->paperHeightIn * job->dpiY));
  if (wPx <= 0 || hPx <= 0 || static_cast<long long>(wPx) * hPx > kMaxPagePixels) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }

  DcObject* dc = NewDc(infoOnly ? DcKind::Info : DcKind::Printer);
  if (dc == nullptr) return nullptr;
  DeviceCaps& caps = dc->caps;
  caps.technology = DT_RASPRINTER;
  caps.horzRes = wPx;
  caps.vertRes = hPx;
  caps.horzSizeMm = static_cast<int>(std::lround(wTenths / 10.0));
  caps.vertSizeMm = static_cast<int>(std::lround(hTenths / 10.0));
  caps.logPixelsX = job->dpiX;
  caps.logPixelsY = job->dpiY;
  caps.bitsPixel = dm.dmColor == DMCOLOR_MONOCHROME ? 1 : 32;
  caps.physicalWidth = wPx;
  caps.physicalHeight = hPx;
  caps.physicalOffsetX = 0;
  caps.physicalOffsetY = 0;
  caps.rasterCaps = RC_BITBLT | RC_BANDING | RC_SCALING | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV |
                    RC_STRETCHBLT | RC_STRETCHDIB | RC_GDI20_OUTPUT;
  if (!infoOnly) {
    dc->ownWidth = wPx;
    dc->ownHeight = hPx;
    dc->ext = std::move(job);
  }
  return dc->handle;
}

int StartDoc(HDC hdc, const DOCINFO* lpdi) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  if (lpdi == nullptr || job->docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  std::string path;
  if (lpdi->lpszOutput != nullptr && *lpdi->lpszOutput != '\0') {
    if (!HostPathFromName(lpdi->lpszOutput, path)) return SP_ERROR;
  } else {
    // No file named: the document's name in the print folder, numbered
    // when a file of that name is already there.
    std::string base = GetPrintOutputFolder() + "/" + SafeFileName(lpdi->lpszDocName);
    path = base + ".pdf";
    for (int i = 2; FileExists(path) && i < 10000; ++i) path = base + " (" + std::to_string(i) + ").pdf";
  }
  if (!CairoLoaded()) return SP_ERROR;
  const CairoLibrary& cairo = Cairo();
  std::string part = path + ".part";
  cairo_surface_t* pdf = cairo.pdf_surface_create(part.c_str(), job->paperWidthIn * 72.0, job->paperHeightIn * 72.0);
  if (cairo.surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
    cairo.surface_destroy(pdf);
    ::unlink(part.c_str());
    SetLastError(ERROR_PATH_NOT_FOUND);
    return SP_ERROR;
  }
  if (lpdi->lpszDocName != nullptr)
    cairo.pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, Utf8(lpdi->lpszDocName).c_str());
  cairo.pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_CREATOR, KSTV_PRINTER_NAME);
  job->pdf = pdf;
  job->path = path;
  job->partPath = part;
  job->docOpen = true;
  job->pageOpen = false;
  job->pages = 0;
  job->jobId = NextJobId();
  return job->jobId;
}

int StartPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  if (!job->docOpen || job->pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  ClearPage(FindDc(hdc));
  job->texts.clear();
  job->pageOpen = true;
  return 1;
}

int EndPage(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  if (!job->docOpen || !job->pageOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  // The program may cancel while the page goes out.
  if (job->abortProc != nullptr && !job->abortProc(hdc, 0)) {
    job->Abort();
    DropPage(hdc);
    return SP_APPABORT;
  }
  DcObject* dc = FindDc(hdc);
  const CairoLibrary& cairo = Cairo();
  cairo_surface_t* image = cairo.image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(dc->ownPixels.data()), CAIRO_FORMAT_RGB24, dc->ownWidth, dc->ownHeight,
      dc->ownWidth * 4);
  cairo.pdf_surface_set_size(job->pdf, job->paperWidthIn * 72.0, job->paperHeightIn * 72.0);
  cairo_t* cr = cairo.create(job->pdf);
  cairo.scale(cr, 72.0 / job->dpiX, 72.0 / job->dpiY);
  // The page's texts first, so that the page image covers them: readers
  // find them, nobody sees them twice. Each is stretched over the width its
  // run was drawn with, so that a reader finds every character where the
  // page shows it (and none beyond the paper's edge).
  cairo.set_source_rgb(cr, 0, 0, 0);
  cairo.select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  for (const PrintJob::PageText& t : job->texts) {
    cairo.set_font_size(cr, t.height);
    cairo_text_extents_t extents{};
    cairo.text_extents(cr, t.utf8.c_str(), &extents);
    cairo.save(cr);
    cairo.translate(cr, t.x, t.y);
    if (extents.x_advance > 0 && t.width > 0) cairo.scale(cr, t.width / extents.x_advance, 1);
    cairo.move_to(cr, 0, 0);
    cairo.show_text(cr, t.utf8.c_str());
    cairo.restore(cr);
  }
  job->texts.clear();
  cairo.set_source_surface(cr, image, 0, 0);
  // Pixels stay pixels: no smoothing when the page is viewed or printed.
  cairo.pattern_set_filter(cairo.get_source(cr), CAIRO_FILTER_NEAREST);
  cairo.paint(cr);
  cairo.show_page(cr);
  cairo_status_t status = cairo.status(cr);
  cairo.destroy(cr);
  cairo.surface_destroy(image);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo.surface_status(job->pdf);
  job->pageOpen = false;
  if (status != CAIRO_STATUS_SUCCESS) {
    job->Abort();
    DropPage(hdc);
    if (status == CAIRO_STATUS_NO_MEMORY) return SP_OUTOFMEMORY;
    return status == CAIRO_STATUS_WRITE_ERROR ? SP_OUTOFDISK : SP_ERROR;
  }
  ++job->pages;
  return 1;
}

int EndDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  if (!job->docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (job->pageOpen) {
    int r = EndPage(hdc);
    if (r <= 0) return r;
  }
  const CairoLibrary& cairo = Cairo();
  cairo.surface_finish(job->pdf);
  cairo_status_t status = cairo.surface_status(job->pdf);
  cairo.surface_destroy(job->pdf);
  job->pdf = nullptr;
  if (status != CAIRO_STATUS_SUCCESS || std::rename(job->partPath.c_str(), job->path.c_str()) != 0) {
    job->Abort();
    DropPage(hdc);
    SetLastError(ERROR_WRITE_FAULT);
    return SP_ERROR;
  }
  job->partPath.clear();
  job->docOpen = false;
  DropPage(hdc);
  return 1;
}

int AbortDoc(HDC hdc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  if (!job->docOpen) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  job->Abort();
  DropPage(hdc);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  PrintJob* job = JobOf(hdc);
  if (job == nullptr) return SP_ERROR;
  job->abortProc = proc;
  return 1;
}

int Escape(HDC hdc, int nEscape, int cbInput, const char* lpvInData, void* lpvOutData) {
  DcObject* dc = FindDc(hdc);
  if (dc == nullptr) return 0;
  // Besides asking about escapes, a printer (or its information context)
  // answers its paper size and the offset of its printable area, in device
  // units, as old programs read them.
  const bool printer = dc->caps.technology == DT_RASPRINTER;
  if (nEscape == GETPHYSPAGESIZE || nEscape == GETPRINTINGOFFSET) {
    if (!printer || lpvOutData == nullptr) return 0;
    POINT answer = nEscape == GETPHYSPAGESIZE ? POINT{dc->caps.physicalWidth, dc->caps.physicalHeight}
                                              : POINT{dc->caps.physicalOffsetX, dc->caps.physicalOffsetY};
    std::memcpy(lpvOutData, &answer, sizeof answer);
    return 1;
  }
  if (nEscape != QUERYESCSUPPORT) return 0;
  if (lpvInData == nullptr || cbInput < static_cast<int>(sizeof(int))) return 0;
  int asked = 0;
  std::memcpy(&asked, lpvInData, sizeof asked);
  if (asked == QUERYESCSUPPORT) return 1;
  return printer && (asked == GETPHYSPAGESIZE || asked == GETPRINTINGOFFSET) ? 1 : 0;
}
