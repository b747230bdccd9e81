// The printer spooler's device-mode services for the one printer there is
// (the virtual PDF printer): open and close the printer by its name, and
// its document properties (the size of its device mode, its settings
// merged with a program's, and the printer's own properties dialog).
#pragma once

#include "platform/gdi/gdi.h"

constexpr DWORD ERROR_INVALID_PRINTER_NAME = 1801;

// What OpenPrinter may be given; the virtual printer takes any access and
// keeps no settings per handle, so the record is only checked for form.
struct PRINTER_DEFAULTS {
  char* pDatatype;
  DEVMODE* pDevMode;
  DWORD DesiredAccess;
};
using PRINTER_DEFAULTSA = PRINTER_DEFAULTS;

// FALSE with ERROR_INVALID_PRINTER_NAME for a name that is not our printer
// (device or driver name, any case); the handle is then null.
BOOL OpenPrinter(const char* printerName, HANDLE* printer, PRINTER_DEFAULTS* defaults);
// FALSE with ERROR_INVALID_HANDLE for a handle OpenPrinter did not give.
BOOL ClosePrinter(HANDLE printer);

// DocumentProperties modes, combined by or: 0 answers the size of the
// printer's device mode in bytes; DM_IN_BUFFER merges the fields input
// marks as set into the printer's settings, DM_IN_PROMPT runs the
// printer's properties dialog on them, DM_OUT_BUFFER writes the result to
// output. The dialog is the page set-up form (paper and orientation) on
// the screen, and answered at once headless: by the next answer the test
// driver queued, else OK with the settings as they were; it writes one line
// to standard error when KSTV_LOG_DIALOGS asks for it.
constexpr DWORD DM_OUT_BUFFER = 2;
constexpr DWORD DM_IN_PROMPT = 4;
constexpr DWORD DM_IN_BUFFER = 8;

// IDOK, IDCANCEL when the dialog was cancelled (output untouched), or a
// negative value with the last error set: a handle OpenPrinter did not give
// (ERROR_INVALID_HANDLE), a device name that is not the printer's, a
// missing buffer or another mode bit (the printer keeps no
// defaults to update) (ERROR_INVALID_PARAMETER). With
// mode 0 the size of the device mode.
LONG DocumentProperties(HWND owner, HANDLE printer, const char* deviceName, DEVMODE* output,
                        const DEVMODE* input, DWORD mode);
