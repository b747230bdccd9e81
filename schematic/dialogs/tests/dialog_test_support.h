// Helpers of the dialog and wizard tests: a fixture with a desktop of its
// own and no scripts left over, and the reading and pressing of controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/dlgbase.h"
#include "common/settings.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/framework/propsheet.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/tools.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace dialog_test_support {

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
    SetDlgHelpService(nullptr);
  }
  void TearDown() override {
    kstv::testdriver::ClearDialogScripts();
    SetDlgHelpService(nullptr);
  }
  // Writes the suite ini file of the test and points the settings at it
  // (the program's own section "Tornvik").
  void UseIni(const std::string& text) {
    dir.write("windows/kstv.ini", text);
    ASSERT_TRUE(CSettingRegistry::Get().Load("kstv.ini", "Tornvik", 0, nullptr, nullptr));
  }
  // The last message box ("caption|text"), "" when none was shown.
  static std::string LastBox() {
    const auto& log = kstv::testdriver::MessageBoxLog();
    return log.empty() ? "" : log.back();
  }
  kstv::testing::TestDir dir;
};

// crudini's reading (an ini reader of its own) of a key of the test's
// suite ini file; "<none>" when it has none or crudini is missing.
inline std::string CrudiniValue(const kstv::testing::TestDir& dir, const std::string& section,
                                const std::string& key) {
  const std::string crudini = kstv::testing::FindTool("crudini");
  std::string out;
  if (crudini.empty() ||
      kstv::testing::RunCapture({crudini, "--get", dir.host("windows/kstv.ini"), section, key}, &out) != 0)
    return "<none>";
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

inline void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

// A control's notification, as the control itself sends it.
inline void Notify(HWND dlg, int id, WORD code) {
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// A click on tab i of a property sheet's tab control, as the user makes it.
inline void ClickTab(HWND sheet, int i) {
  HWND tab = GetDlgItem(sheet, AFX_IDC_TAB_CONTROL);
  RECT r{};
  SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
  kstv::testdriver::Click(tab, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

inline bool IsChecked(HWND dlg, int id) { return SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
inline bool IsEnabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }

// The lines of a list box.
inline std::vector<std::string> ListLines(HWND dlg, int id) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[1100] = "";
    SendDlgItemMessage(dlg, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.push_back(buf);
  }
  return out;
}

// The lines of a combo box's list.
inline std::vector<std::string> ComboLines(HWND dlg, int id) {
  std::vector<std::string> out;
  const int n = static_cast<int>(SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char buf[256] = "";
    SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    out.push_back(buf);
  }
  return out;
}

// Selects a list line as a click does: the selection, then the notification.
inline void ChooseLine(HWND dlg, int id, int row, WORD code = LBN_SELCHANGE) {
  SendDlgItemMessage(dlg, id, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  Notify(dlg, id, code);
}

inline RECT WindowRect(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

inline std::string Text(HWND dlg, int id) {
  char buf[512] = "";
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

inline std::string Title(HWND dlg) {
  char buf[256] = "";
  GetWindowText(dlg, buf, sizeof buf);
  return buf;
}

// The attribute list dialog ("DLGEDAT") and the view lists built on it:
// the name and value typed and stored with Save (501).
inline void SaveAttr(HWND dlg, const char* name, const char* value) {
  SetDlgItemText(dlg, 301, name);
  SetDlgItemText(dlg, 302, value);
  Click(dlg, 501);
}

// The row of list 401 whose line lists the attribute name ("  NAME="), -1
// when none does.
inline int AttrRow(HWND dlg, const char* name) {
  const std::vector<std::string> lines = ListLines(dlg, 401);
  const std::string key = std::string(" ") + name + "=";
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(key) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// Selects the attribute's line and presses Delete (503).
inline void DeleteAttr(HWND dlg, const char* name) {
  ChooseLine(dlg, 401, AttrRow(dlg, name));
  Click(dlg, 503);
}

// The Change Attribute dialog ("DLGCHGA") answered: the value typed, then
// OK; or Cancel.
inline void QueueAttributeValue(const char* value) {
  const std::string typed = value;
  kstv::testdriver::QueueDialogScript([typed](HWND dlg) {
    SetDlgItemText(dlg, 302, typed.c_str());
    Click(dlg, IDOK);
  });
}
inline void QueueAttributeCancel() {
  kstv::testdriver::QueueDialogScript([](HWND dlg) { Click(dlg, IDCANCEL); });
}

}  // namespace dialog_test_support
