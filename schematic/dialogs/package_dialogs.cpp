// The Package dialog and the package class priorities.
#include "schematic/dialogs/package_dialogs.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "common/msgbox.h"
#include "platform/controls/controls.h"
#include "platform/window/window.h"

namespace {

constexpr UINT kImproperInteger = 13046;  // "Improper integer "
constexpr UINT kOutOfRange = 13092;       // "Invalid number, must be between %d and %d."
// The upper limit OnButton passes to ReadField for all three numbers. The lower limit differs: the
// start number must be at least 1, while the two increments may be 0.
constexpr int kNumberMaximum = 61439;
constexpr int kFieldRoom = 100;

}  // namespace

// ---- Package ----

CPackageOptionsDlg::CPackageOptionsDlg(CPackageOptions* options) : m_options(options) { SetTemplate("DLGANNO"); }

void CPackageOptionsDlg::FillPriorities() {
  SendDlgItemMessage(m_hWnd, kPriorities, CB_RESETCONTENT, 0, 0);
  for (const std::string& name : m_options->priorities) AddComboString(kPriorities, name.c_str());
  SetComboCurSel(kPriorities, 0);
}

int CPackageOptionsDlg::OnInitDialog() {
  // A stored value outside 0 to 2 is replaced before use because the button id is computed from
  // it: kPackage + 2 is kUndo, and 3 would already be kAllButUser, in the other group.
  if (m_options->function < 0 || m_options->function > 2) m_options->function = 0;
  if (m_options->scope < 0 || m_options->scope > 2) m_options->scope = 1;
  CheckRadioButton(m_hWnd, kPackage, kUndo, kPackage + m_options->function);
  // The scope values do not follow the button order, so they are mapped one by one: 1 is the first
  // button, 0 the second, 2 the third.
  const int scopeButton = m_options->scope == 1 ? kAllButUser : m_options->scope == 0 ? kOnlyUnpackaged : kAll;
  CheckRadioButton(m_hWnd, kAllButUser, kAll, scopeButton);
  SetItemText(kStart, std::to_string(m_options->start).c_str());
  SetItemText(kPageIncrement, std::to_string(m_options->pageIncrement).c_str());
  SetItemText(kLevelIncrement, std::to_string(m_options->levelIncrement).c_str());
  FillPriorities();
  FocusItem(IDOK);
  return 0;
}

// An empty field succeeds without touching *value, so the caller must put the present value there
// first. A sign, blank or letter is refused, so negative numbers cannot be entered.
bool CPackageOptionsDlg::ReadField(int id, int minimum, int maximum, int* value) {
  char text[kFieldRoom] = "";
  GetItemText(id, text, sizeof text);
  if (!*text) return true;
  long n = 0;
  for (const char* p = text; *p; ++p) {
    // The cast matters because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(*p))) {
      MsgBoxWarning((DialogText(kImproperInteger) + text).c_str(), m_hWnd);
      FocusItem(id);
      return false;
    }
    // Past the maximum the number only grows: no need to count further.
    if (n <= maximum) n = n * 10 + (*p - '0');
  }
  // With a maximum of 61439, "99999999999" stops counting at 99999, which is still out of range
  // here, so a long run of digits cannot overflow n.
  if (n < minimum || n > maximum) {
    char message[200];
    std::snprintf(message, sizeof message, DialogText(kOutOfRange).c_str(), minimum, maximum);
    MsgBoxInfo(nullptr, message, m_hWnd);
    FocusItem(id);
    return false;
  }
  *value = static_cast<int>(n);
  return true;
}

int CPackageOptionsDlg::OnButton(int id) {
  if (id == kSetupPriorities) {
    // The nested dialog writes the new order into the shared options on its own OK, so only the
    // flag and the combo remain to be updated here.
    CClassPrioritiesDlg dlg(m_options);
    m_suppressed = 1;
    if (dlg.DoModalOver(this) == IDOK) {
      m_options->prioritiesChanged = 1;
      FillPriorities();
    }
    m_suppressed = 0;
    BringToFront();
    SetComboCurSel(kPriorities, 0);
    return 1;
  }
  if (id != IDOK) return 1;
  // The numbers are read into locals first, so a refused field leaves every option as it was and
  // keeps the dialog open.
  int start = m_options->start, page = m_options->pageIncrement, level = m_options->levelIncrement;
  if (!ReadField(kStart, 1, kNumberMaximum, &start) || !ReadField(kPageIncrement, 0, kNumberMaximum, &page) ||
      !ReadField(kLevelIncrement, 0, kNumberMaximum, &level))
    return 0;
  m_options->function = 0;
  for (int f = 0; f < 3; ++f)
    if (IsItemChecked(kPackage + f) == BST_CHECKED) m_options->function = f;
  m_options->scope = 1;
  if (IsItemChecked(kOnlyUnpackaged) == BST_CHECKED) m_options->scope = 0;
  if (IsItemChecked(kAll) == BST_CHECKED) m_options->scope = 2;
  m_options->start = start;
  m_options->pageIncrement = page;
  m_options->levelIncrement = level;
  return 1;
}

// ---- Setup Package Class Priorities ----

CClassPrioritiesDlg::CClassPrioritiesDlg(CPackageOptions* options)
    : m_options(options), m_working(options->priorities) {
  SetTemplate("DLGPRIORITIES");
}

// Clamps select to the list. When the list is empty m_priority becomes -1, which Delete ignores
// and Insert turns into position 0.
void CClassPrioritiesDlg::Refill(int select) {
  SendDlgItemMessage(m_hWnd, kPriorityList, LB_RESETCONTENT, 0, 0);
  for (const std::string& name : m_working) AddListString(kPriorityList, name.c_str());
  const int last = static_cast<int>(m_working.size()) - 1;
  m_priority = select > last ? last : select < 0 ? 0 : select;
  if (last >= 0) SetListCurSel(kPriorityList, m_priority);
}

int CClassPrioritiesDlg::OnInitDialog() {
  for (const std::string& name : m_options->classes) AddListString(kClasses, name.c_str());
  if (!m_options->classes.empty()) {
    SetListCurSel(kClasses, 0);
    SetItemText(kClassName, m_options->classes.front().c_str());
  }
  Refill(0);
  FocusItem(IDOK);
  return 0;
}

std::string CClassPrioritiesDlg::SelectedClass() {
  const LRESULT row = GetListCurSel(kClasses);
  // The row is used as an index into classes, so the list box must keep the order in which
  // OnInitDialog added them.
  if (row == LB_ERR || row < 0 || row >= static_cast<LRESULT>(m_options->classes.size())) return "";
  return m_options->classes[static_cast<size_t>(row)];
}

int CClassPrioritiesDlg::RemoveClass(const std::string& name) {
  for (size_t i = 0; i < m_working.size(); ++i)
    if (strcasecmp(m_working[i].c_str(), name.c_str()) == 0) {
      m_working.erase(m_working.begin() + static_cast<long>(i));
      return static_cast<int>(i);
    }
  return -1;
}

int CClassPrioritiesDlg::OnCommand(int id, WPARAM wParam) {
  if (HIWORD(wParam) != LBN_SELCHANGE) return -1;
  if (id == kClasses) {
    SetItemText(kClassName, SelectedClass().c_str());
    return 1;
  }
  if (id == kPriorityList) {
    const LRESULT row = GetListCurSel(kPriorityList);
    if (row != LB_ERR) m_priority = static_cast<int>(row);
    return 1;
  }
  return -1;
}

int CClassPrioritiesDlg::OnButton(int id) {
  const std::string chosen = SelectedClass();
  switch (id) {
    case kAdd:
      if (chosen.empty()) return 1;
      // Removing the class first moves one that is already listed to the end instead of listing it
      // twice.
      RemoveClass(chosen);
      m_working.push_back(chosen);
      Refill(static_cast<int>(m_working.size()) - 1);
      return 1;
    case kDelete:
      if (m_priority >= 0 && m_priority < static_cast<int>(m_working.size())) {
        m_working.erase(m_working.begin() + m_priority);
        Refill(m_priority > 0 ? m_priority - 1 : 0);
      }
      return 1;
    case kInsert: {
      if (chosen.empty()) return 1;
      int at = m_priority;
      const int removed = RemoveClass(chosen);
      // Removing an earlier entry shifts the target down by one. With A, B, C, D, C selected and A
      // chosen, at goes from 2 to 1 and the result is B, A, C, D.
      if (removed >= 0 && removed < at) --at;
      if (at < 0) at = 0;
      if (at > static_cast<int>(m_working.size())) at = static_cast<int>(m_working.size());
      m_working.insert(m_working.begin() + at, chosen);
      // Selects the entry that was pushed down, so repeated inserts line up before the same class
      // in the order they were made.
      Refill(at + 1);
      return 1;
    }
    case IDOK:
      // Until this copy the edits live in m_working, so Cancel leaves the options untouched.
      m_options->priorities = m_working;
      return 1;
    default:
      return 1;
  }
}
