// The printer select dialog over the system profile's printer entries.
#include "zovad/dialogs/printer_select_dialog.h"

#include <cstring>

#include "common/printer_info.h"
#include "platform/controls/controls.h"
#include "platform/kernel/profile.h"

namespace {

constexpr std::size_t kNameRoom = 39;
constexpr std::size_t kDriverRoom = 9;
// Holds all the device names at once, each ended by a null character.
constexpr DWORD kListRoom = 1024;
constexpr DWORD kValueRoom = 80;

std::string Cut(const std::string& text, std::size_t room) { return text.substr(0, room); }

std::string Shown(const std::string& device, const std::string& port) { return device + " on " + port; }

}  // namespace

// The printer is borrowed and must outlive the dialog; a null one is caught in OnInitDialog.
printerSelectDialog::printerSelectDialog(CPrinterInfo* printer) : CCmdDialog(0), m_printer(printer) {
  SetTemplate("DLGPRSETUP");
}

int printerSelectDialog::OnInitDialog() {
  // With no default printer there is nothing to show or to restore, so the dialog closes at once
  // with 0.
  if (!m_printer || !m_printer->readDefaultPrinter()) {
    m_result = 0;
    EndDialog(m_hWnd, 1);
    return 1;
  }
  // The printer at opening is remembered so that Cancel can write it back after Setup has changed
  // the profile.
  m_saved.device = Cut(m_printer->GetDeviceName(), kNameRoom);
  m_saved.driver = Cut(m_printer->GetDriverName(), kNameRoom);
  m_saved.port = Cut(m_printer->GetPortName(), kNameRoom);
  SetItemText(kCurrent, Shown(m_saved.device, m_saved.port).c_str());
  CheckItem(kDefault);
  char names[kListRoom];
  GetProfileString("devices", nullptr, "", names, sizeof names);
  // A null key makes GetProfileString return all key names of the section, one after the other,
  // with an empty name at the end. Each step skips a name and its null, and the loop stops at the
  // empty name or at kMaxPrinters.
  for (const char* name = names; *name && m_printers.size() < kMaxPrinters; name += std::strlen(name) + 1) {
    char value[kValueRoom];
    GetProfileString("devices", name, "none", value, sizeof value);
    Printer p;
    p.device = Cut(name, kNameRoom);
    // The value is driver, comma, port; without a comma it is all driver
    // and the port is empty (the list shows the whole value for it).
    const char* comma = std::strchr(value, ',');
    // For example, "drv,LPT1:" has its comma at 3, which gives driver "drv" and port "LPT1:". A
    // missing value reads as "none", so driver is "none" and the list shows "on none".
    const std::size_t driverLength = comma ? static_cast<std::size_t>(comma - value) : std::strlen(value);
    p.driver = Cut(std::string(value, driverLength), kDriverRoom);
    std::string shownPort = value;
    if (comma) {
      p.port = Cut(comma + 1, kNameRoom);
      shownPort = p.port;
    }
    // The combo box and m_printers grow together, because WriteChosen uses the combo index as the
    // index into m_printers.
    AddComboString(kPrinters, Shown(p.device, shownPort).c_str());
    m_printers.push_back(p);
  }
  SetComboCurSel(kPrinters, 0);
  return 1;
}

// Joins the parts as "device,driver,port", the layout of the profile's device entry.
void printerSelectDialog::WriteDevice(const Printer& p) {
  const std::string device = p.device + "," + p.driver + "," + p.port;
  WriteProfileString("windows", "device", device.c_str());
}

void printerSelectDialog::WriteChosen() {
  const LRESULT sel = GetComboCurSel(kPrinters);
  // With no selection the index is negative, and with an empty list nothing is in range; either
  // way the profile stays as it is.
  if (sel >= 0 && static_cast<std::size_t>(sel) < m_printers.size()) WriteDevice(m_printers[sel]);
}

int printerSelectDialog::OnControl(int id, int code, LPARAM lParam) {
  (void)lParam;
  switch (id) {
    case kDefault:
    case kSpecific:
      // A click on either radio button counts as use of the dialog, which lets Setup write the
      // profile.
      if (code == BN_CLICKED) m_untouched = false;
      return 1;
    case kPrinters:
      // Any use of the list (focus, drop-down, choice) means the specific
      // printer.
      (void)code;
      m_untouched = false;
      UncheckItem(kDefault);
      CheckItem(kSpecific);
      return 1;
    case kSetup:
      if (code != BN_CLICKED) return 1;
      // The choice goes into the profile before the printer's set-up runs, and m_setupWrote notes
      // that Cancel has something to undo. Until a radio button or the list has been used, Setup
      // writes nothing.
      if (!m_untouched) {
        WriteChosen();
        m_setupWrote = true;
      }
      m_printer->PrinterSetup(1);
      BringToFront();
      return 1;
    case IDOK: {
      if (code != BN_CLICKED) return 1;
      const bool specific = IsItemChecked(kSpecific) == BST_CHECKED;
      // With Default Printer checked the profile keeps its printer.
      if (!m_untouched && specific) WriteChosen();
      // 1 tells the caller to read its printer again, as the profile may now name another one.
      m_result = specific ? 1 : 0;
      EndDialog(m_hWnd, 1);
      return 1;
    }
    case IDCANCEL:
      if (code != BN_CLICKED) return 1;
      // Restores the opening printer only if Setup wrote; otherwise the dialog has not changed the
      // profile and Cancel leaves it alone.
      if (m_setupWrote) WriteDevice(m_saved);
      m_result = 0;
      EndDialog(m_hWnd, 1);
      return 1;
    default:
      return 1;
  }
}

int RunPrinterSelect(CPrinterInfo* printer, HWND owner) {
  printerSelectDialog dialog(printer);
  const int result = dialog.DoModal(owner);
  // Every result but 1 becomes 0, so callers can use the answer as a yes or no.
  return result == 1 ? 1 : 0;
}
