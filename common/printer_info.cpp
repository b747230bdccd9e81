/*
 * Keeps one printer's names, device mode copy and page geometry, and prints text files on it. The
 * names come either from the application's printer records, through an installed source function,
 * or from the system profile; both ways end in a text that is split in place and an information
 * context that is asked for the sizes. The set-up and page option methods first read the printer
 * again, so they work on current names, and then change the device mode copy. Printing a text file
 * reads the application's printer itself and needs no earlier call.
 */
#include "common/printer_info.h"

#include <algorithm>
#include <cstring>

#include "common/appenv.h"
#include "common/managedfile.h"
#include "common/msgbox.h"
#include "platform/controls/print_spooler.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "platform/window/window.h"

namespace {

constexpr UINT kTextNoDriver = 410;   // "Can't find printer driver file. (printer not installed?)"
constexpr UINT kTextNoPrinter = 412;  // "Can't find printer."
constexpr char kDefaultDocumentName[] = "Kestrava Text File";

// The system profile's printer entry buffer, its end mark included.
constexpr DWORD kPrinterEntryChars = 80;

// The device mode as programs copy it; the driver's own bytes follow.
constexpr std::size_t kDevModeBytes = 156;
// Hundredths of an inch in a millimetre.
constexpr double kHundredthsPerMm = 3.937007874015748;
// A text file is read in pieces of at most this many characters less one.
constexpr int kLineRoom = 1024;
// Continuation lines stand this many characters further in.
constexpr int kContinuationIndent = 4;

// The text at offset of a DEVNAMES block of size bytes, or null when it
// does not lie (ended) inside the block.
const char* NameAt(const char* block, std::size_t size, WORD offset) {
  // An offset inside the DEVNAMES header, zero included, counts as no name. The search for the end
  // mark stops at the block's end, so the caller can read the answer as an ordinary string.
  if (offset < sizeof(DEVNAMES) || offset >= size) return nullptr;
  const char* name = block + offset;
  return std::memchr(name, '\0', size - offset) ? name : nullptr;
}

// The printer for the time of a call.
class OpenedPrinter {
 public:
  explicit OpenedPrinter(const char* device) {
    // A null name is not passed on, because OpenPrinter takes it as the local print server and
    // could answer a handle that is no printer.
    if (!device || !OpenPrinter(device, &m_handle, nullptr)) m_handle = nullptr;
  }
  ~OpenedPrinter() {
    if (m_handle) ClosePrinter(m_handle);
  }
  // A copy would close the same handle a second time.
  OpenedPrinter(const OpenedPrinter&) = delete;
  OpenedPrinter& operator=(const OpenedPrinter&) = delete;
  HANDLE Get() const { return m_handle; }

 private:
  HANDLE m_handle = nullptr;
};

// Shared by every CPrinterInfo and null until a source is installed; it is read and replaced
// without a lock.
PrinterDefaultsSource g_printerDefaults = nullptr;

// Clears the whole record before asking, so the handles are null when there is no source. The
// callers only lock and unlock the handles they get; they do not free them.
bool AppPrinterDefaults(PRINTDLG* pd) {
  *pd = PRINTDLG{};
  pd->lStructSize = sizeof *pd;
  return g_printerDefaults && g_printerDefaults(pd);
}

}  // namespace

// The answer lets a caller put the earlier source back. Installing null makes the next
// ReadDefaultPrinter find no printer.
PrinterDefaultsSource SetPrinterDefaultsSource(PrinterDefaultsSource source) {
  const PrinterDefaultsSource before = g_printerDefaults;
  g_printerDefaults = source;
  return before;
}

CPrinterInfo::CPrinterInfo(HWND owner) : m_owner(owner) {}

CPrinterInfo::~CPrinterInfo() { FreeDevMode(); }

void CPrinterInfo::FreeDevMode() { m_devMode.reset(); }

// Replaces the copy only when the block can be locked; otherwise the old copy and size stay.
void CPrinterInfo::CopyDevMode(HANDLE devMode) {
  const auto* source = static_cast<const unsigned char*>(GlobalLock(devMode));
  if (!source) return;
  // The head is zeroed first, so a block too short to reach dmDriverExtra counts as having no
  // extra bytes. With dmDriverExtra 100 the size is 156 + 100 = 256.
  DEVMODE head{};
  const std::size_t available = GlobalSize(devMode);
  std::memcpy(&head, source, std::min(available, sizeof head));
  const std::size_t size = kDevModeBytes + head.dmDriverExtra;
  m_devMode = std::make_unique<unsigned char[]>(size);
  std::memcpy(m_devMode.get(), source, std::min(available, kDevModeBytes));
  m_devModeSize = static_cast<std::int32_t>(size);
  GlobalUnlock(devMode);
}

// An information context answers device capabilities without being able to print. When none can be
// made, the geometry of the last printer read stays in the fields.
void CPrinterInfo::ReadCapabilities() {
  HDC ic = CreateIC(m_driverName, m_deviceName, m_portName, GetDevMode());
  if (!ic) return;
  ReadCapabilitiesOf(ic);
  DeleteDC(ic);
}

void CPrinterInfo::ReadCapabilitiesOf(HDC ic) {
  m_pageWidthMm = GetDeviceCaps(ic, HORZSIZE);
  m_pageHeightMm = GetDeviceCaps(ic, VERTSIZE);
  m_pageWidthPx = GetDeviceCaps(ic, HORZRES);
  m_pageHeightPx = GetDeviceCaps(ic, VERTRES);
  // The physical page and the printing offset, as the device reports them.
  m_physicalWidth = GetDeviceCaps(ic, PHYSICALWIDTH);
  m_physicalHeight = GetDeviceCaps(ic, PHYSICALHEIGHT);
  m_offsetX = GetDeviceCaps(ic, PHYSICALOFFSETX);
  m_offsetY = GetDeviceCaps(ic, PHYSICALOFFSETY);
  m_dpiY = GetDeviceCaps(ic, LOGPIXELSY);
  m_dpiX = GetDeviceCaps(ic, LOGPIXELSX);
  m_colors = GetDeviceCaps(ic, NUMCOLORS);
}

// Cuts m_printerText in place by writing end marks over its commas, so the names live only until
// that text is next assigned or cleared. "Laser, winspool,LPT1:,x" gives "Laser", "winspool" and
// "LPT1:,x"; "Laser" alone leaves driver and port null.
void CPrinterInfo::SplitPrinterText() {
  const char** names[] = {&m_deviceName, &m_driverName, &m_portName};
  for (const char** name : names) *name = nullptr;
  char* p = m_printerText.data();
  for (const char** name : names) {
    if (!p) break;
    *name = *p ? p : nullptr;
    // The port is the rest of the text, commas and all.
    if (name == &m_portName) break;
    p = std::strchr(p, ',');
    if (p) {
      *p++ = '\0';
      while (*p == ' ') ++p;
    }
  }
}

int CPrinterInfo::ReadDefaultPrinter() {
  m_printerText.clear();
  PRINTDLG pd;
  // Splitting the cleared text sets the names to null, so none points at old text. The device mode
  // copy and the geometry are left as they were.
  if (!AppPrinterDefaults(&pd)) {
    SplitPrinterText();
    return 0;
  }
  // This comes before ReadCapabilities, which creates its context with the copy. Without a device
  // mode from the application the earlier copy is kept.
  if (pd.hDevMode) CopyDevMode(pd.hDevMode);
  std::string device, driver, port;
  if (const auto* block = static_cast<const char*>(GlobalLock(pd.hDevNames))) {
    const std::size_t size = GlobalSize(pd.hDevNames);
    DEVNAMES dn{};
    if (size >= sizeof dn) {
      std::memcpy(&dn, block, sizeof dn);
      if (const char* s = NameAt(block, size, dn.wDeviceOffset)) device = s;
      if (const char* s = NameAt(block, size, dn.wDriverOffset)) driver = s;
      if (const char* s = NameAt(block, size, dn.wOutputOffset)) port = s;
    }
    GlobalUnlock(pd.hDevNames);
  }
  m_printerText = device + "," + driver + "," + port;
  SplitPrinterText();
  ReadCapabilities();
  return m_deviceName && m_driverName && m_portName ? 1 : 0;
}

int CPrinterInfo::readDefaultPrinter() {
  // Set even if the read fails, and not cleared again in this class.
  m_fromProfile = true;
  return ReadProfilePrinter(true);
}

int CPrinterInfo::ReadProfilePrinter(bool warn) {
  char entry[kPrinterEntryChars];
  GetProfileString("windows", "device", "", entry, sizeof entry);
  m_printerText = entry;
  SplitPrinterText();
  // The text keeps its length when commas are overwritten, so this is true only for an entry that
  // was empty to begin with.
  if (m_printerText.empty()) {
    if (warn) MsgBoxWarningId(kTextNoDriver, nullptr);
    return 0;
  }
  HDC ic = CreateIC(m_driverName, m_deviceName, m_portName, GetDevMode());
  if (!ic) {
    if (warn) MsgBoxWarningId(kTextNoDriver, nullptr);
    return 0;
  }
  ReadCapabilitiesOf(ic);
  // The physical page and the printing offset as the printer's escapes
  // answer them: a printer without these escapes reports neither.
  const auto ask = [ic](int escape, std::int32_t& x, std::int32_t& y) {
    // QUERYESCSUPPORT is asked first, since the answer of an escape the driver lacks means
    // nothing. These values replace those ReadCapabilitiesOf has just stored, so the order of the
    // two steps matters.
    POINT answer{0, 0};
    const int query = escape;
    if (Escape(ic, QUERYESCSUPPORT, sizeof query, reinterpret_cast<const char*>(&query), nullptr) <= 0 ||
        Escape(ic, escape, 0, nullptr, &answer) <= 0)
      answer = POINT{0, 0};
    x = answer.x;
    y = answer.y;
  };
  ask(GETPRINTINGOFFSET, m_offsetX, m_offsetY);
  ask(GETPHYSPAGESIZE, m_physicalWidth, m_physicalHeight);
  DeleteDC(ic);
  return m_deviceName && m_driverName && m_portName ? 1 : 0;
}

void CPrinterInfo::PrinterSetup(int showDialog) {
  // The warning, if any, is the one below.
  if (m_fromProfile)
    ReadProfilePrinter(false);
  else
    ReadDefaultPrinter();
  OpenedPrinter printer(m_deviceName);
  if (!printer.Get()) {
    MsgBoxWarningId(kTextNoDriver, nullptr);
    return;
  }
  // With mode 0 the call answers the bytes the driver needs for its device mode. A failure is
  // negative; the cast to LONG keeps the comparison signed, so it is caught here too.
  const LONG size = DocumentProperties(m_owner, printer.Get(), m_deviceName, nullptr, nullptr, 0);
  if (size < static_cast<LONG>(sizeof(DEVMODE))) return;
  short orientation = 0, copies = 0;
  // Both values are taken now because the copy may be freed just below. A copies value still 0
  // later means there is nothing to put back.
  if (DEVMODE* copy = GetDevMode()) {
    orientation = copy->dmOrientation;
    copies = copy->dmCopies;
  }
  // A copy of 256 bytes for a driver that now needs 300 is dropped and fetched anew; a copy of the
  // right size stays as it is.
  if (size != m_devModeSize) {
    FreeDevMode();
    m_devModeSize = size;
  }
  if (!m_devMode) {
    m_devMode = std::make_unique<unsigned char[]>(static_cast<std::size_t>(size));
    DocumentProperties(m_owner, printer.Get(), m_deviceName, GetDevMode(), nullptr, DM_OUT_BUFFER);
    if (copies != 0) {
      GetDevMode()->dmOrientation = orientation;
      GetDevMode()->dmCopies = copies;
    }
  }
  if (showDialog) {
    DEVMODE* copy = GetDevMode();
    // Marks every member as set, so that the driver takes the copy's values as the dialog's
    // starting state.
    copy->dmFields = 0xFFFFFFFFu;
    DocumentProperties(m_owner, printer.Get(), m_deviceName, copy, copy, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER);
  }
}

// Both device modes are changed because ReadDefaultPrinter copies the application's over this one;
// a change to the copy alone would be lost at the next read. The answer is 1 for an existing copy
// even when the application has no device mode, in which case nothing is changed.
int CPrinterInfo::ApplyOrientationAndCopies(int portrait, int copies) {
  PrinterSetup(0);
  DEVMODE* copy = GetDevMode();
  if (!copy) return 0;
  PRINTDLG pd;
  if (AppPrinterDefaults(&pd) && pd.hDevMode) {
    if (auto* app = static_cast<DEVMODE*>(GlobalLock(pd.hDevMode))) {
      for (DEVMODE* dm : {copy, app}) {
        dm->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        dm->dmFields |= DM_ORIENTATION;
        if (copies != 0) {
          dm->dmCopies = static_cast<short>(copies);
          dm->dmFields |= DM_COPIES;
        }
      }
      GlobalUnlock(pd.hDevMode);
    }
    OpenedPrinter printer(m_deviceName);
    if (printer.Get())
      DocumentProperties(m_owner, printer.Get(), m_deviceName, copy, copy, DM_IN_BUFFER | DM_OUT_BUFFER);
  }
  return 1;
}

// Changes only this object's copy, neither the application's device mode nor the driver being
// involved. Reading the profile printer again leaves the copy's contents alone, so the choice
// lasts there.
int CPrinterInfo::applyPageOptions(int portrait, int copies) {
  PrinterSetup(0);
  DEVMODE* copy = GetDevMode();
  if (!copy) return 0;
  if (copies != 0) {
    copy->dmCopies = static_cast<short>(copies);
    copy->dmFields |= DM_COPIES;
  }
  copy->dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  copy->dmFields |= DM_ORIENTATION;
  return 1;
}

// Scales the physical width by the millimetres per pixel of the printable area. With 5000 physical
// units and 200 mm over 4000 pixels the page is 250 mm, or 984.25 hundredths of an inch. A printer
// that reported no physical size gives 0.
double CPrinterInfo::GetPageWidth(int millimetres) const {
  if (m_pageWidthPx <= 0) return 0;
  const double mm = static_cast<double>(m_physicalWidth) * m_pageWidthMm / m_pageWidthPx;
  return millimetres ? mm : mm * kHundredthsPerMm;
}

double CPrinterInfo::GetPageHeight(int millimetres) const {
  if (m_pageHeightPx <= 0) return 0;
  const double mm = static_cast<double>(m_physicalHeight) * m_pageHeightMm / m_pageHeightPx;
  return millimetres ? mm : mm * kHundredthsPerMm;
}

int CPrinterInfo::PrintTextFile(const char* path, const char* header, int titleId, int leftMargin,
                                int rightMargin) {
  // This always takes the application's printer, even after readDefaultPrinter, and so replaces
  // the names, capabilities and possibly the device mode copy held so far.
  if (!ReadDefaultPrinter() || !path) return 0;
  CManagedFile file(CPathName(path), "rt");
  if (file.m_state == MF_STATE_FAILED) return 0;
  HDC dc = CreateDC(m_driverName, m_deviceName, m_portName, GetDevMode());
  if (!dc) {
    file.Close();
    MsgBoxWarningId(kTextNoPrinter, nullptr);
    return 0;
  }
  const int pageWidth = GetDeviceCaps(dc, HORZRES);
  const int pageHeight = GetDeviceCaps(dc, VERTRES);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
  const int average = tm.tmAveCharWidth;
  // Both values divide or advance the layout below; a zero would break the division or keep the
  // text from moving down the page.
  if (lineHeight <= 0 || average <= 0) {
    DeleteDC(dc);
    return 0;
  }
  // Margins wider than the page still print a character a line, so that
  // every line ends.
  const int perLine = std::max(pageWidth / average - rightMargin - leftMargin, 1);
  // With 2400 pixels, an average width of 30 and margins of 5 and 5, a line holds 70 characters
  // and a continuation 66, so 150 characters print as 70, 66 and 14.
  const int perContinuation = std::max(perLine - kContinuationIndent, 1);

  char title[1024] = "";
  if (titleId == 0 || LoadString(nullptr, static_cast<UINT>(titleId), title, sizeof title) <= 0)
    std::strcpy(title, kDefaultDocumentName);
  DOCINFO doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = title;
  doc.lpszDatatype = "";
  if (StartDoc(dc, &doc) <= 0) {
    DeleteDC(dc);
    return 0;
  }

  bool ok = true;
  bool pageOpen = false;
  int y = 0;
  char line[kLineRoom];
  int code = 0;
  while (file.ReadLine(line, sizeof line, &code, true)) {
    // A page is started only when there is a line for it, so a file that ends exactly at a page
    // break gets no blank last page.
    if (!pageOpen) {
      if (StartPage(dc) <= 0) {
        ok = false;
        break;
      }
      pageOpen = true;
      y = 2 * lineHeight;
      if (header) {
        TextOut(dc, leftMargin * average, y, header, static_cast<int>(std::strlen(header)));
        y = 4 * lineHeight;
      }
    }
    // Only the line end goes: a last line without one keeps every character.
    std::size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) --length;
    // The loop below does not run for an empty line, so its height is added here.
    if (length == 0) y += lineHeight;
    int x = leftMargin * average;
    std::size_t room = static_cast<std::size_t>(perLine);
    for (std::size_t at = 0; at < length;) {
      const std::size_t piece = std::min(room, length - at);
      TextOut(dc, x, y, line + at, static_cast<int>(piece));
      at += piece;
      y += lineHeight;
      x = (leftMargin + kContinuationIndent) * average;
      room = static_cast<std::size_t>(perContinuation);
    }
    // Tested after the whole line is out. With a page of 3000, a line height of 50 and a header,
    // text starts at 200 and the page ends once y passes 2850, after 54 unwrapped lines.
    if (y > pageHeight - 3 * lineHeight) {
      // Cleared before EndPage is tried, so a failure here does not end the same page again after
      // the loop.
      pageOpen = false;
      if (EndPage(dc) <= 0) {
        ok = false;
        break;
      }
    }
  }
  if (code != 0) ok = false;
  // Even after a failure the pages already printed go out: the open page is
  // ended and the document closed, and the answer says it failed.
  if (pageOpen && EndPage(dc) <= 0) ok = false;
  if (EndDoc(dc) <= 0) ok = false;
  DeleteDC(dc);
  return ok ? 1 : 0;
}

CPrinterInfo& AppPrinterInfo() {
  // The owner is whatever main window exists at the first call; a later change of main window is
  // not picked up.
  static CPrinterInfo info(GetProgramMainWindow());
  return info;
}
