// A headless stimulus window for the digital and clock dialogs: the rows
// fixture of the view's tests with an open library (so that a dialog can
// mark it modified), the test driver's dialog scripts and message boxes,
// lines played as a command file's are and the lines a dialog recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/dialog.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "tivak/model/stim_library.h"
#include "tivak/view/tests/stim_rows_fixture.h"
#include "zovad/commands/command_language.h"

namespace digital_dialogs_fixture {

namespace td = kstv::testdriver;

class DigitalDialogs : public stimrows::StimRows {
 protected:
  void SetUp() override {
    stimrows::StimRows::SetUp();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    td::ClearMessageBoxAnswers();
    state->setLibrary(std::make_shared<stimLibrary>());
    state->setModified(false);
    ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    g_playback.active = nullptr;
    StopCommandLog();
    td::ClearDialogScripts();
    td::ClearMessageBoxAnswers();
    stimrows::StimRows::TearDown();
  }
  void play(const std::string& text) {
    source = std::make_unique<CIpcTextSource>(text.c_str());
    g_playback.active = source.get();
  }
  // The lines recorded since the last call (the log's header line left
  // out); recording starts again.
  std::vector<std::string> recorded() {
    g_playback.active = nullptr;
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    EXPECT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
    return lines;
  }
  static std::string text(HWND dlg, int id) {
    char buffer[600] = "";
    GetDlgItemText(dlg, id, buffer, sizeof buffer);
    return buffer;
  }
  static void click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
  static bool enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)) != FALSE; }
  // The lines of a combo box, in order.
  static std::vector<std::string> comboLines(HWND dlg, int id) {
    std::vector<std::string> lines;
    const LRESULT n = SendDlgItemMessage(dlg, id, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char line[200] = "";
      SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
      lines.emplace_back(line);
    }
    return lines;
  }
  static std::string comboSelected(HWND dlg, int id) {
    const LRESULT i = SendDlgItemMessage(dlg, id, CB_GETCURSEL, 0, 0);
    if (i < 0) return "";
    char line[200] = "";
    SendDlgItemMessage(dlg, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line));
    return line;
  }
  // The message boxes shown since the last call.
  static std::vector<std::string> boxes() {
    std::vector<std::string> shown = td::MessageBoxLog();
    td::ClearMessageBoxLog();
    return shown;
  }

  std::unique_ptr<CIpcTextSource> source;
};

}  // namespace digital_dialogs_fixture
