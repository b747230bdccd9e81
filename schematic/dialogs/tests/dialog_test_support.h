// Helpers of the dialog and wizard tests: a fixture with a desktop of its
// own and no scripts left over, and the reading and pressing of controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/dlgbase.h"
#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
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
  // The last message box ("caption|text"), "" when none was shown.
  static std::string LastBox() {
    const auto& log = kstv::testdriver::MessageBoxLog();
    return log.empty() ? "" : log.back();
  }
  kstv::testing::TestDir dir;
};

inline void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }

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

}  // namespace dialog_test_support
