// The checkpoint dialog's tests: a private directory and desktop, the
// fixture workspace W (amp.sch with a library and a sub-schematic, its
// netlist and a note), a recording host callback, and the dialog's
// controls read through their messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "orvath/ravemund/checkpoint_dialog.h"
#include "platform/controls/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"

namespace ravemund_fixture {

namespace td = kstv::testdriver;

// What the host callback was asked ("<operation> <path>") and answers.
struct Host {
  std::vector<std::string> calls;
  int state = 0;                // answer to a state query
  int closeResult = 0;          // answer to a close
  std::string editor;           // the text editor command
  static Host& Get() {
    static Host host;
    return host;
  }
  static int Callback(const char* path, int operation, char* buffer) {
    Host& h = Get();
    h.calls.push_back(std::to_string(operation) + " " + (path ? path : "(null)"));
    if (operation == CheckPointHostState) return h.state;
    if (operation == CheckPointHostClose) return h.closeResult;
    if (operation == CheckPointHostTextEditor && buffer) std::snprintf(buffer, 2048, "%s", h.editor.c_str());
    return 0;
  }
};

class CheckpointDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    setenv("KSTV_LOG_DIALOGS", "1", 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    Host::Get() = Host{};
    dir.write("work/W/amp.sch", "*version 9.1\n@LIBRARIES\n\"mine\"  [.slb]\n@VIEWS\nschematic=filt\n");
    dir.write("work/W/mine.slb", "*version 9.1 0\n@index\n");
    dir.write("work/W/filt.sch", "*version 9.1\n");
    dir.write("work/W/amp.net", "* netlist of amp\n");
    dir.write("work/W/notes.txt", "not part of the design\n");
  }
  void TearDown() override { td::ClearDialogScripts(); }

  std::string Design() const { return dir.win("work/W/amp.sch"); }

  static std::string Text(HWND dlg, int id) {
    char text[2048] = {};
    GetDlgItemText(dlg, id, text, sizeof text);
    return text;
  }
  static void Press(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  static HWND List(HWND dlg) { return GetDlgItem(dlg, 1000); }
  static int Rows(HWND dlg) { return static_cast<int>(SendMessage(List(dlg), LVM_GETITEMCOUNT, 0, 0)); }
  static std::string Cell(HWND dlg, int row, int column) {
    char text[1024] = {};
    LVITEM item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessage(List(dlg), LVM_GETITEMTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // A click on a row of the list, as the mouse gives it.
  static void ClickRow(HWND dlg, int row) {
    RECT r{};
    r.left = LVIR_BOUNDS;
    SendMessage(List(dlg), LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    td::Click(List(dlg), r.left + 5, (r.top + r.bottom) / 2);
    td::RunUntilIdle();
  }
  static bool LogHas(const std::string& part) {
    for (const std::string& line : td::MessageBoxLog())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Runs New through its pages: the options page and the description
  // dialog take OK.
  static void NewWithDefaults(HWND dlg) {
    td::QueueDialogScript([](HWND options) { Press(options, IDOK); });
    td::QueueDialogScript([](HWND describe) { Press(describe, IDOK); });
    Press(dlg, 1003);
  }
  // Shows the dialog for the path; script runs inside it.
  void Show(const std::string& path, std::function<void(HWND)> script) {
    td::QueueDialogScript([script](HWND dlg) {
      script(dlg);
      Press(dlg, IDOK);
    });
    CheckPointDialog dialog(path.c_str(), &Host::Callback);
    dialog.DoModal();
  }
  int DiffTrees(const std::string& a, const std::string& b, std::string* out) {
    return kstv::testing::RunCapture({"/usr/bin/diff", "-r", "-x", "amp.dsc", a, b}, out, true);
  }

  kstv::testing::TestDir dir;
};

}  // namespace ravemund_fixture
