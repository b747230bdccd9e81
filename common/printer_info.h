// A program's printer information: the identity and geometry of the
// default printer the application keeps, the program's own copy of its
// device mode (so that the orientation and copies chosen in the editor
// outlive a change of the driver's data), the printer's own set-up dialog,
// and plain text files (reports) printed line by line with wrapping and
// page breaks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/controls/commdlg.h"
#include "platform/gdi/gdi.h"

// Where the default printer comes from: a function that fills a PRINTDLG
// (its size set, everything else zero on entry) with the application's
// printer records (hDevMode, hDevNames) and answers whether it has a
// printer. A windowed program installs its application object's defaults
// at start-up (common/frame_printer.h); without a source there is no
// printer, as for a program without an application object. Answers the
// source installed before.
using PrinterDefaultsSource = bool (*)(PRINTDLG* pd);
PrinterDefaultsSource SetPrinterDefaultsSource(PrinterDefaultsSource source);

class CPrinterInfo {
 public:
  // Every field zero or null; owner owns the printer's dialogs.
  explicit CPrinterInfo(HWND owner = nullptr);
  ~CPrinterInfo();
  CPrinterInfo(const CPrinterInfo&) = delete;
  CPrinterInfo& operator=(const CPrinterInfo&) = delete;

  void FreeDevMode();
  // Reads the application's printer: a copy of its device mode, its sizes,
  // resolutions and colours, and its device, driver and port names. 1 when
  // all three names are known; 0 without a printer (only the empty names
  // are split then).
  int ReadDefaultPrinter();
  // Refreshes the device mode copy from the printer (keeping the copy's
  // orientation and copies when the printer's device mode changed size)
  // and, when asked, runs the printer's own dialog on it. Without a printer
  // the warning "Can't find printer driver file. (printer not installed?)".
  void PrinterSetup(int showDialog);
  // Sets the orientation (portrait or landscape) and, unless copies is 0,
  // the number of copies of the copy and of the application's device mode,
  // then lets the printer merge the copy. 1 when a copy exists.
  int ApplyOrientationAndCopies(int portrait, int copies);
  // The model editor's way to its printer: the "device" entry of section
  // "windows" of the system profile (device, driver and port joined by
  // commas, cut to the 80-character entry buffer) and the capabilities of
  // an information context made from it, the physical page and the printing
  // offset through the printer's escapes (0 x 0 where it has none). 1 when
  // device, driver and port are all known; 0 otherwise, with the warning
  // "Can't find printer driver file. (printer not installed?)" when the
  // entry is empty or no context can be made. Once used, re-reading the
  // printer (PrinterSetup) reads the profile again.
  int readDefaultPrinter();
  // Re-reads the printer without a dialog, then sets the copy's orientation
  // (portrait or landscape) and, unless copies is 0, its number of copies.
  // 1 when a copy exists.
  int applyPageOptions(int portrait, int copies);
  // The physical page in millimetres (1) or hundredths of an inch (0); 0
  // before a printer was read.
  double GetPageWidth(int millimetres) const;
  double GetPageHeight(int millimetres) const;
  int CanPrint() const { return 1; }
  void Reset(int) {}
  // Prints a text file on the application's printer: every line from the
  // left margin (in average character widths), a line longer than the
  // print line continued on further lines indented by 4 characters, the
  // header (when given) at the top of every page, a new page when fewer
  // than three line heights remain. The document is named by the string
  // titleId (0: "Kestrava Text File"). 1 when every step printed; 0
  // without a printer, a readable file or a started document ("Can't find
  // printer." when no printer context can be made).
  int PrintTextFile(const char* path, const char* header, int titleId, int leftMargin, int rightMargin);

  const char* GetDeviceName() const { return m_deviceName; }
  const char* GetDriverName() const { return m_driverName; }
  const char* GetPortName() const { return m_portName; }
  // The device mode copy (null until read) and its size in bytes.
  DEVMODE* GetDevMode() const { return reinterpret_cast<DEVMODE*>(m_devMode.get()); }
  std::int32_t GetDevModeSize() const { return m_devModeSize; }

  std::int32_t m_pageWidthMm = 0;    // HORZSIZE
  std::int32_t m_pageHeightMm = 0;   // VERTSIZE
  std::int32_t m_pageWidthPx = 0;    // HORZRES: printable pixels
  std::int32_t m_pageHeightPx = 0;   // VERTRES
  std::int32_t m_physicalWidth = 0;  // PHYSICALWIDTH: device units
  std::int32_t m_physicalHeight = 0; // PHYSICALHEIGHT
  std::int32_t m_offsetX = 0;        // PHYSICALOFFSETX: device units
  std::int32_t m_offsetY = 0;        // PHYSICALOFFSETY
  std::int32_t m_dpiY = 0;           // LOGPIXELSY: pixels per inch
  std::int32_t m_dpiX = 0;           // LOGPIXELSX
  std::int32_t m_colors = 0;         // NUMCOLORS

 private:
  // Splits the printer text at its first two commas (blanks after a comma
  // skipped) into the three names, the port running to the end; an empty
  // or missing part is null.
  void SplitPrinterText();
  // Copies the application's device mode (156 bytes and its driver's extra
  // bytes, as far as the block reaches).
  void CopyDevMode(HANDLE devMode);
  void ReadCapabilities();
  void ReadCapabilitiesOf(HDC ic);
  int ReadProfilePrinter(bool warn);

  // Device, driver and port joined by commas, of any length; the names
  // point into it once split.
  std::string m_printerText;
  const char* m_deviceName = nullptr;
  const char* m_driverName = nullptr;
  const char* m_portName = nullptr;
  std::unique_ptr<unsigned char[]> m_devMode;
  std::int32_t m_devModeSize = 0;
  HWND m_owner;
  // The printer comes from the system profile (readDefaultPrinter).
  bool m_fromProfile = false;
};

// The program's printer information, made on first use with the program's
// main window as the owner of the printer's dialogs.
CPrinterInfo& AppPrinterInfo();
