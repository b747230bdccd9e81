// Printing: one virtual printer that writes PDF files. A printer device
// context draws each page at printer resolution with the same machinery as
// the screen; EndPage places the page into the PDF at paper size.
//
// Included by platform/gdi/gdi_text.h (and so by gdi.h); include gdi.h.
#pragma once

#include <string>

#include "platform/gdi/gditypes.h"
// The one printer there is: device, driver and port names (KSTV_PRINTER_*),
// which the system profile names as the default printer.
#include "platform/kernel/profile.h"

constexpr int CCHDEVICENAME = 32;
constexpr int CCHFORMNAME = 32;

// The printer fields of the device mode, in their documented order.
struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;       // DM_* bits saying which fields below are set
  short dmOrientation;  // DMORIENT_*
  short dmPaperSize;    // DMPAPER_*
  short dmPaperLength;  // tenths of a millimetre (with DM_PAPERLENGTH)
  short dmPaperWidth;   // tenths of a millimetre (with DM_PAPERWIDTH)
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch when positive, DMRES_* when negative
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  char dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFlags;
  DWORD dmDisplayFrequency;
  DWORD dmICMMethod;  // the colour-matching and panning fields close the
  DWORD dmICMIntent;  // documented layout; the virtual printer uses none
  DWORD dmMediaType;
  DWORD dmDitherType;
  DWORD dmReserved1;
  DWORD dmReserved2;
  DWORD dmPanningWidth;
  DWORD dmPanningHeight;
};
using DEVMODEA = DEVMODE;
// The size programs allocate and copy a device mode by (dmSize).
static_assert(sizeof(DEVMODE) == 156, "the device mode keeps its documented size");

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_PAPERLENGTH = 0x00000004;
constexpr DWORD DM_PAPERWIDTH = 0x00000008;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_DEFAULTSOURCE = 0x00000200;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_YRESOLUTION = 0x00002000;
constexpr DWORD DM_TTOPTION = 0x00004000;
constexpr DWORD DM_COLLATE = 0x00008000;
constexpr DWORD DM_FORMNAME = 0x00010000;

constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;
constexpr short DMRES_DRAFT = -1;
constexpr short DMRES_LOW = -2;
constexpr short DMRES_MEDIUM = -3;
constexpr short DMRES_HIGH = -4;
constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

struct DOCINFO {
  int cbSize;
  const char* lpszDocName;
  const char* lpszOutput;    // the PDF file (Windows form or host path); null = default folder
  const char* lpszDatatype;
  DWORD fwType;
};
using DOCINFOA = DOCINFO;

// Called by the layer while a page is output; return FALSE to cancel the job.
using ABORTPROC = BOOL (*)(HDC hdc, int iError);

// Print-job errors.
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

// Returns the job number (> 0) or SP_ERROR.
int StartDoc(HDC hdc, const DOCINFO* lpdi);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);
int SetAbortProc(HDC hdc, ABORTPROC proc);

// Escape: QUERYESCSUPPORT answers 1 for itself and, on a printer, for
// GETPHYSPAGESIZE and GETPRINTINGOFFSET, which fill a POINT with the paper
// size and the printable area's offset in device units; anything else
// answers 0, "not implemented".
constexpr int NEWFRAME = 1;
constexpr int ABORTDOC = 2;
constexpr int QUERYESCSUPPORT = 8;
constexpr int SETABORTPROC = 9;
constexpr int STARTDOC = 10;
constexpr int ENDDOC = 11;
constexpr int GETPHYSPAGESIZE = 12;
constexpr int GETPRINTINGOFFSET = 13;
constexpr int PASSTHROUGH = 19;
constexpr int POSTSCRIPT_PASSTHROUGH = 4115;
int Escape(HDC hdc, int nEscape, int cbInput, const char* lpvInData, void* lpvOutData);

// The printer's default settings (Letter, portrait, 300 dpi, colour), with
// dmSize and dmFields filled in. Programs' print set-up starts from these.
void GetDefaultPrinterDevMode(DEVMODE* dm);

// Where PDF files of jobs without an output name go: the folder named by the
// environment variable KSTV_PRINT_DIR, else the temporary folder (TMPDIR,
// else /tmp). Host path, no trailing slash.
std::string GetPrintOutputFolder();

// --- Used by the device-context part of the layer, not by programs ---

// CreateDC/CreateIC for anything other than "DISPLAY" come here. Answers a
// printer (or, with infoOnly, information) context for our printer, whose
// name may be given as device or driver ("Kestrava PDF", "kstvpdf", or
// "WINSPOOL" with the device name); null with ERROR_INVALID_PARAMETER for an
// unknown device. dm may be null (defaults); its set fields override them.
HDC GdiCreatePrinterDC(const char* driver, const char* device, const DEVMODE* dm, bool infoOnly);
// True for a name of our printer (device or driver name, any case).
bool GdiIsPrinterName(const char* name);
// Takes the fields of from that its dmFields marks as set and that the
// printer supports into into (a device mode of the printer); a value the
// printer cannot use leaves into's as it was.
void GdiMergePrinterDevMode(DEVMODE* into, const DEVMODE* from);
