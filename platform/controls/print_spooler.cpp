// The virtual printer's spooler side: printer handles are kernel handles
// that name the printer; its settings are the printer's defaults, changed
// only in the device modes programs hand in and get back.
#include "platform/controls/print_spooler.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/controls/commdlgimpl.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/kobject.h"
#include "platform/window/testdriver.h"

namespace {

// Opens, checks and closes handles to the virtual printer and answers requests about its device
// mode. A handle's object is empty: its type alone tells it from other kernel handles, and both
// closing and asking for properties test that type first. A properties request builds its result
// in a local copy, from the printer's defaults, then the caller's fields, then the dialog, and
// writes the caller's output last.
class PrinterHandle : public kstv::kernel::KernelObject {};

// dynamic_cast passes null through as null, so a lookup that yields no object fails like a handle
// of another kind.
bool IsPrinterHandle(HANDLE h) {
  return dynamic_cast<PrinterHandle*>(kstv::kernel::HandleObject(h)) != nullptr;
}

LONG Refuse(DWORD error) {
  SetLastError(error);
  return -1;
}

// The properties dialog on dm: IDOK (dm as chosen) or IDCANCEL (dm as it
// was); -1 when the form could not be made.
int RunPropertiesDialog(HWND owner, DEVMODE* dm) {
  kstv::testdriver::CommonDialogAnswer answer;
  int result = IDOK;
  // A queued answer comes before the form and decides only OK or Cancel; dm keeps its settings.
  if (kstv::controls::TakeCommonDialogAnswer(&answer)) {
    result = answer.ok ? IDOK : IDCANCEL;
  } else if (kstv::controls::RealForms()) {
    // The form gets its own movable copy, so dm changes only after IDOK.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (!h) return -1;
    std::memcpy(GlobalLock(h), dm, sizeof(DEVMODE));
    GlobalUnlock(h);
    PAGESETUPDLG psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = owner;
    psd.Flags = PSD_DISABLEMARGINS;
    result = kstv::controls::RunPageSetupForm(&psd, h);
    if (result == IDOK) {
      std::memcpy(dm, GlobalLock(h), sizeof(DEVMODE));
      GlobalUnlock(h);
    }
    GlobalFree(h);
    if (result != IDOK && result != IDCANCEL) return -1;
  }
  kstv::controls::CommDlgLogAnswer(std::string("printer properties: ") + KSTV_PRINTER_NAME +
                                   (result == IDOK ? " -> OK" : " -> Cancel"));
  return result;
}

}  // namespace

BOOL OpenPrinter(const char* printerName, HANDLE* printer, PRINTER_DEFAULTS*) {
  // Cleared before the checks, so a refused name leaves null rather than an old value.
  if (printer) *printer = nullptr;
  if (!printer || !GdiIsPrinterName(printerName)) {
    SetLastError(printer ? ERROR_INVALID_PRINTER_NAME : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *printer = kstv::kernel::AddHandle(std::make_unique<PrinterHandle>());
  return TRUE;
}

BOOL ClosePrinter(HANDLE printer) {
  if (!IsPrinterHandle(printer)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return kstv::kernel::RemoveHandle(printer) ? TRUE : FALSE;
}

LONG DocumentProperties(HWND owner, HANDLE printer, const char* deviceName, DEVMODE* output,
                        const DEVMODE* input, DWORD mode) {
  if (!IsPrinterHandle(printer)) return Refuse(ERROR_INVALID_HANDLE);
  if (deviceName && !GdiIsPrinterName(deviceName)) return Refuse(ERROR_INVALID_PARAMETER);
  // Even the size query needs an open printer handle, as the handle is checked first.
  if (mode == 0) return static_cast<LONG>(sizeof(DEVMODE));
  if ((mode & ~(DM_OUT_BUFFER | DM_IN_PROMPT | DM_IN_BUFFER)) != 0) return Refuse(ERROR_INVALID_PARAMETER);
  if (((mode & DM_IN_BUFFER) && !input) || ((mode & DM_OUT_BUFFER) && !output))
    return Refuse(ERROR_INVALID_PARAMETER);
  DEVMODE settings{};
  GetDefaultPrinterDevMode(&settings);
  if (mode & DM_IN_BUFFER) GdiMergePrinterDevMode(&settings, input);
  if (mode & DM_IN_PROMPT) {
    int r = RunPropertiesDialog(owner, &settings);
    if (r < 0) return Refuse(ERROR_INVALID_PARAMETER);
    // Leaves before the copy below, so Cancel keeps output untouched.
    if (r != IDOK) return IDCANCEL;
  }
  // input was merged earlier, so input and output may be the same buffer.
  if (mode & DM_OUT_BUFFER) *output = settings;
  return IDOK;
}
