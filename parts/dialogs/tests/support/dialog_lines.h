// What the part dialogs' tests share: a desktop of the test's own, lines
// played to a dialog as a received text would be, the lines a dialog
// recorded, and the message boxes shown (the command-file warning among
// them: no plot host is set, so it is a box of its own).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "plot/commands/command_file.h"
#include "zovad/commands/command_language.h"

namespace partdialogtest {

class DialogLines : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxLog();
    kstv::testdriver::ClearMessageBoxAnswers();
  }
  void TearDown() override {
    g_playback.active = nullptr;
    g_playback.running = nullptr;
    StopCommandLog();
    kstv::testdriver::ClearDialogScripts();
    kstv::testdriver::ClearMessageBoxAnswers();
    DesktopReset();
  }
  // Plays lines as a received text would.
  void Lines(const std::string& text) {
    source = std::make_unique<CIpcTextSource>(text.c_str());
    g_playback.active = source.get();
  }
  // The next line a command reader would get ("<end>" when none is left).
  std::string Next() {
    char line[kCommandLineRoom];
    return ReadArgumentLine(line, sizeof line) ? line : "<end>";
  }
  void StartLog() { ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1); }
  // The lines recorded since StartLog (the log's header line left out);
  // recording stops.
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  // The boxes shown so far ("caption|text"), and the log of them emptied.
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes = kstv::testdriver::MessageBoxLog();
    kstv::testdriver::ClearMessageBoxLog();
    return boxes;
  }

  kstv::testing::TestDir dir;
  std::unique_ptr<CIpcTextSource> source;
};

}  // namespace partdialogtest
