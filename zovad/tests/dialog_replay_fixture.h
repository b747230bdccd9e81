// The set-up the viewer's dialog tests share: a desktop of the test's own,
// no dialog scripts left from an earlier test, lines played to a dialog as
// a received text would be, and the lines a dialog recorded. Members are
// made before a test fixture's own, so the host is there for them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/testing/testdir.h"
#include "platform/testing/processes.h"
#include "platform/window/testdriver.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"

namespace dialog_replay_fixture {

// Host: the plot host the dialogs talk to while the test runs.
template <class Host = plottest::TestPlotHost>
class DialogReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    kstv::testdriver::ClearDialogScripts();
  }
  void TearDown() override {
    g_playback.active = nullptr;
    g_playback.running = nullptr;
    StopCommandLog();
    kstv::testdriver::ClearDialogScripts();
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
  // Records into work/rec.cmd.
  void StartLog() { ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1); }
  // The lines recorded so far (the log's header line left out); recording
  // starts again.
  std::vector<std::string> Recorded() {
    g_playback.active = nullptr;
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    if (!lines.empty()) lines.erase(lines.begin());
    EXPECT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
    return lines;
  }

  kstv::testing::TestDir dir;
  Host host;
  std::unique_ptr<CIpcTextSource> source;
};

}  // namespace dialog_replay_fixture
