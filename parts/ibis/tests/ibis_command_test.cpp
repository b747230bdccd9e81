// The IBIS translator command through its seams: a recording double of the
// dialog, boxes, status line, wait cursor and command log; and the window
// layer's own seams, headless.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parts/ibis/ibis_command.h"
#include "platform/kernel/namespace.h"
#include "parts/ibis/tests/support/corpus_files.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "winlayer/wl_status.h"

namespace ibis_command_test {

namespace kt = kstv::testing;
using ibis_test_support::Corpus;
using ibis_test_support::Slurp;


// Every call as one line of a log.
struct recordingUi : ibisCommandUi {
  // Logs the call before it answers, so a cancelled dialog is in the log too. An empty chosen
  // stands for Cancel and leaves *path as it was.
  bool choosePath(const std::string& title, const std::string& filter, const std::string& ext,
                  std::string* path) override {
    log.push_back("dialog " + title + " " + filter + " " + ext);
    if (chosen.empty()) return false;
    *path = chosen;
    return true;
  }
  void logAnswer(const char* word) override { log.push_back(std::string("answer ") + word); }
  void showWarning(const std::string& text) override { log.push_back("warning " + text); }
  void showInfo(const std::string& caption, const std::string& text) override {
    log.push_back("info " + caption + ": " + text);
  }
  void setStatus(const std::string& text) override { log.push_back("status " + text); }
  void setWaitCursor(bool on) override { log.push_back(on ? "wait" : "arrow"); }
  bool playingCommandFile() override { return playing; }
  std::string chosen;
  // Set before the run to act as if a command file were playing.
  bool playing = false;
  std::vector<std::string> log;
};

using lines = std::vector<std::string>;

// The path is given, so no dialog is logged. The cursor goes back to the arrow before the last
// status text, and comparing the whole log fixes that order.
TEST(IbisCommand, APathRunsWithTheWaitCursorAndEndsInTheStatusLine) {
  kt::TestDir dir;
  dir.write("good.ibs", Slurp(Corpus("good.ibs")));
  recordingUi ui;
  EXPECT_EQ(kIbisCommandPassed, ibisTranslateCommand(dir.host("good.ibs").c_str(), ui));
  EXPECT_EQ((lines{"wait", "status Checking for IBIS 1.1 Compatibility...", "status no error found in IBIS file",
                   "arrow", "status IBIS translation completed"}),
            ui.log);
  EXPECT_TRUE(dir.exists("good.mod"));
}

TEST(IbisCommand, EachMessageInItsBoxThenTheWarningUnlessACommandFilePlays) {
  std::string text = Slurp(Corpus("long81.ibs"));
  // A warning too: the information box captioned "WARNING".
  text.replace(text.find("5pF     4pF"), 3, "5p2");
  // Errors come in the warning box and warnings in the information box, in the order of reading.
  // The totals follow, then the arrow, so the closing box never opens under a wait cursor.
  const lines boxes = {"wait", "status Checking for IBIS 1.1 Compatibility...",
                       "warning ERROR (line    2) - Exceeds 80 characters",
                       "info WARNING: WARNING - Suspicious C_comp Value (5p2); Numeric In Scale.",
                       "status Bugs=0, Errors=1, Warnings=1: Failed", "arrow"};
  for (bool playing : {false, true}) {
    kt::TestDir dir;
    dir.write("long81.ibs", text);
    recordingUi ui;
    ui.playing = playing;
    EXPECT_EQ(kIbisCommandFailed, ibisTranslateCommand(dir.host("long81.ibs").c_str(), ui));
    lines expected = boxes;
    // A playing command file holds back this last box only; the boxes for single messages appear
    // in both rounds, and the result is "failed" either way.
    if (!playing) expected.push_back("warning Error in ibs file, model file may not be usable");
    EXPECT_EQ(expected, ui.log) << playing;
  }
}

TEST(IbisCommand, TheDialogsAnswerGoesToTheLog) {
  const std::string dialog =
      "dialog IBIS Translator IBIS Definition Files (*.ibs)|*.ibs|All Files (*.*)|*.*| .ibs";
  kt::TestDir dir;
  dir.write("good.ibs", Slurp(Corpus("good.ibs")));
  {
    recordingUi ui;
    // A null path and the empty one further down both lead to the dialog.
    EXPECT_EQ(kIbisCommandCancelled, ibisTranslateCommand(nullptr, ui));
    EXPECT_EQ((lines{dialog, "answer Cancel"}), ui.log);
  }
  {
    recordingUi ui;
    ui.chosen = dir.host("none.ibs");
    EXPECT_EQ(kIbisCommandCancelled, ibisTranslateCommand("", ui));
    // A chosen file that does not exist is logged as "Cancel" although the dialog itself was
    // answered. The log ends there without a "wait", so no translation was started.
    EXPECT_EQ((lines{dialog, "warning Model file " + dir.host("none.ibs") + " does not exist", "answer Cancel"}),
              ui.log);
  }
  {
    recordingUi ui;
    ui.chosen = dir.host("good.ibs");
    EXPECT_EQ(kIbisCommandPassed, ibisTranslateCommand(nullptr, ui));
    // Guards the index below: entry 0 is the dialog and entry 1 its answer.
    ASSERT_GE(ui.log.size(), 3u);
    EXPECT_EQ("answer OK", ui.log[1]);
    EXPECT_EQ("status IBIS translation completed", ui.log.back());
  }
}

TEST(IbisWindowUi, BoxesStatusLineAndDialogAreTheWindowLayers) {
  namespace td = kstv::testdriver;
  // The box log is shared by the whole test program, so boxes of earlier tests would spoil the
  // count of two below.
  td::ClearMessageBoxLog();
  std::vector<std::string> logged;
  // The first function receives the answer words and the second says whether a command file is
  // playing; the last checks of this test show that both are passed through.
  ibisWindowUi ui([&](const char* w) { logged.push_back(w); }, [] { return true; });
  std::string shown;
  wlStatusLine::setSink([&](const char* t) { shown = t; });
  ui.setStatus("IBIS translation completed");
  EXPECT_EQ("IBIS translation completed", shown);
  // The sink refers to the local variable shown, so it has to be taken out before the test ends
  // and the variable is gone.
  wlStatusLine::setSink(nullptr);
  ui.showWarning("ERROR - Missing Keyword: END");
  ui.showInfo("WARNING", "WARNING - x");
  EXPECT_EQ(2u, td::MessageBoxLog().size());
  td::ClearMessageBoxLog();
  td::CommonDialogAnswer answer;
  kt::TestDir dir;
  dir.write("chip.ibs", "");
  answer.files = {dir.host("chip.ibs")};
  // The answer must be queued before choosePath is called, since nobody is there to work the
  // dialog.
  td::QueueCommonDialogAnswer(answer);
  std::string path;
  EXPECT_TRUE(ui.choosePath("IBIS Translator", "IBIS Definition Files (*.ibs)|*.ibs|", ".ibs", &path));
  // The dialog answers in the suite's own path form, which the run reads.
  std::string host;
  // The path is converted before it is compared, because the dialog's form and the host's form of
  // the same file may differ as text.
  ASSERT_TRUE(HostPathFromName(path.c_str(), host));
  EXPECT_EQ(dir.host("chip.ibs"), host);
  td::CommonDialogAnswer cancel;
  cancel.ok = false;
  td::QueueCommonDialogAnswer(cancel);
  EXPECT_FALSE(ui.choosePath("IBIS Translator", "IBIS Definition Files (*.ibs)|*.ibs|", ".ibs", &path));
  ui.logAnswer("OK");
  EXPECT_EQ(lines{"OK"}, logged);
  EXPECT_TRUE(ui.playingCommandFile());
  // The queued answers are shared as well; clearing them keeps a leftover one from answering a
  // later test's dialog.
  td::ClearDialogScripts();
}

}  // namespace ibis_command_test
