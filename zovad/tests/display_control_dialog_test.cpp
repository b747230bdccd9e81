// The display control dialog on a hand-made transient document with V(1)
// in its plot: a replayed copy into a chosen file and a save into the data
// file's own .prb file, the line that ends a replay, and the shown dialog's
// overwrite question and delete. Expected texts are the dialog's messages
// put together by hand; the files are read back as text.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/desktop/desktop.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/model/plot_memory.h"
#include "zovad/app/trace_add.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/display_definitions.h"
#include "zovad/dialogs/display_control_dialog.h"
#include "zovad/tests/goal_fixture.h"
#include "zovad/tests/trace_fixture.h"

namespace {
namespace display_control_dialog_test {

namespace td = kstv::testdriver;

void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
std::string Text(HWND dlg, int id) {
  char text[256];
  GetDlgItemText(dlg, id, text, sizeof text);
  return text;
}
void SelectLine(HWND dlg, int index) {
  SendDlgItemMessage(dlg, 401, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(401, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, 401)));
}
bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class DisplayControl : public ::testing::Test {
 protected:
  DisplayControl() : hand({tracetest::ThreeVoltageSection(1)}), plot(hand.doc) { plot.plot->startsGroup = 1; }
  void SetUp() override {
    setenv("KSTV_DESKTOP", dir.host("desktop").c_str(), 1);
    DesktopReset();
    td::ClearDialogScripts();
    td::ClearMessageBoxLog();
    ASSERT_EQ(TraceAdd(0, "V(1)", 0, 0, 0), 0);
    g_viewerContextSlot->localSettingsFile = PlotStrDup(dir.host("work/run.prb").c_str());
    ASSERT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
  }
  void TearDown() override {
    g_playback.active = nullptr;
    StopCommandLog();
    td::ClearDialogScripts();
    DesktopReset();
  }
  // The lines recorded so far (the header left out); recording restarts.
  std::vector<std::string> Recorded() {
    StopCommandLog();
    std::vector<std::string> lines = kstv::testing::ReadLines(dir.host("work/rec.cmd"));
    EXPECT_EQ(StartCommandLog(dir.win("work/rec.cmd").c_str()), 1);
    return std::vector<std::string>(lines.begin() + 1, lines.end());
  }
  // Runs the dialog over the lines as a playback; the line left after it.
  std::string Replay(const std::string& lines, CDisplayControlDlg* dialog) {
    CIpcTextSource source(lines.c_str());
    g_playback.active = &source;
    dialog->DoModal(nullptr);
    char next[kCommandLineRoom] = "";
    const bool more = ReadArgumentLine(next, sizeof next) != nullptr;
    g_playback.active = nullptr;
    return more ? next : "";
  }
  std::vector<std::string> Listed() {
    int count = 0, current = 0, rows = 0;
    return ListDisplayNames(4, &count, &current, &rows);
  }

  kstv::testing::TestDir dir;
  tracetest::RecordingHost host;
  goaltest::ContextInSlot slot;
  tracetest::HandDocument hand;
  tracetest::TracePlot plot;
};

TEST_F(DisplayControl, ACopyIntoAChosenFileAndASaveIntoTheCurrentPrbReplay) {
  ASSERT_EQ(DisplayReplaceByCapture("Kept"), 0);
  const std::string other = dir.win("work/other.prb");
  const std::vector<std::string> lines = {"SaveFile", other, "Copy", "Kept", "Save", "New One", "Exit"};
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  CDisplayControlDlg dialog(Listed());
  EXPECT_EQ(Replay(text + "view fit\n", &dialog), "view fit");
  EXPECT_EQ(dialog.m_result, IDOK);
  EXPECT_EQ(dialog.restore, 0);
  // The copy went into the chosen file, the save into the current one:
  // the save target went back after the copy.
  const std::string copied = dir.read("work/other.prb"), saved = dir.read("work/run.prb");
  EXPECT_TRUE(Holds(copied, "[DISPLAYS]\nBEGIN DISPLAY Kept\n")) << copied;
  EXPECT_FALSE(Holds(copied, "New One"));
  EXPECT_TRUE(Holds(saved, "BEGIN DISPLAY New One\n")) << saved;
  EXPECT_FALSE(Holds(saved, "Kept"));
  EXPECT_NE(DisplayFind("new one"), nullptr);
  EXPECT_EQ(Recorded(), lines);
  EXPECT_TRUE(host.boxes.empty());

  // Played again from its own recording: the same files, the same lines.
  CDisplayControlDlg again(Listed());
  EXPECT_EQ(Replay(text, &again), "");
  EXPECT_EQ(dir.read("work/other.prb"), copied);
  EXPECT_EQ(dir.read("work/run.prb"), saved);
  EXPECT_EQ(Recorded(), lines);

  // DeleteAll empties the display section of the delete target and the
  // list; the current .prb file keeps its displays.
  const std::vector<std::string> clearing = {"DeleteFile", other, "DeleteAll", "Exit"};
  std::string clearText;
  for (const std::string& l : clearing) clearText += l + "\n";
  CDisplayControlDlg emptying(Listed());
  EXPECT_EQ(Replay(clearText, &emptying), "");
  EXPECT_EQ(dir.read("work/other.prb"), "[DISPLAYS]\n");
  EXPECT_EQ(dir.read("work/run.prb"), saved);
  EXPECT_TRUE(Listed().empty());
  EXPECT_EQ(Recorded(), clearing);
}

TEST_F(DisplayControl, ALineThatIsNoKeywordEndsTheReplayAndIsConsumed) {
  ASSERT_EQ(DisplayReplaceByCapture("Gone"), 0);
  ASSERT_EQ(UpdatePrbFile(dir.host("work/run.prb").c_str(), kPrbDisplays, "Gone", kPrbSave), 1);
  CDisplayControlDlg dialog(Listed());
  EXPECT_EQ(Replay("delete\nGone\nnot a keyword\nview out\n", &dialog), "view out");
  EXPECT_EQ(DisplayFind("Gone"), nullptr);
  EXPECT_FALSE(Holds(dir.read("work/run.prb"), "Gone"));
  // The recording ends the dialog as a shown one does.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Delete", "Gone", "Exit"}));
  // A delete the file cannot do leaves the list as it was and says so.
  ASSERT_EQ(DisplayReplaceByCapture("Only In Memory"), 0);
  CDisplayControlDlg failing(Listed());
  EXPECT_EQ(Replay("Delete\nOnly In Memory\nExit\n", &failing), "");
  EXPECT_NE(DisplayFind("Only In Memory"), nullptr);
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Zovad|Unable to delete the display"});
  Recorded();
  // A name longer than the dialog's room is saved under its first 33
  // characters.
  const std::string longName(40, 'x');
  CDisplayControlDlg naming(Listed());
  EXPECT_EQ(Replay("Save\n" + longName + "\nExit\n", &naming), "");
  EXPECT_NE(DisplayFind(std::string(33, 'x').c_str()), nullptr);
  EXPECT_TRUE(Holds(dir.read("work/run.prb"), "BEGIN DISPLAY " + std::string(33, 'x') + "\n"));
  // A restore that the analysis check accepts ends the replay at once.
  CDisplayControlDlg restoring(Listed());
  EXPECT_EQ(Replay("Restore\nOnly In Memory\nview fit\n", &restoring), "view fit");
  EXPECT_EQ(restoring.restore, 1);
  EXPECT_EQ(restoring.m_result, kDisplayControlRestored);
  EXPECT_STREQ(restoring.name, "Only In Memory");
}

TEST_F(DisplayControl, TheShownDialogAsksBeforeOverwritingAndDeletesInPlace) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    ASSERT_EQ(DisplayReplaceByCapture(name), 0);
    ASSERT_EQ(UpdatePrbFile(dir.host("work/run.prb").c_str(), kPrbDisplays, name, kPrbSave), 1);
  }
  const std::string before = dir.read("work/run.prb");
  std::string afterDelete, lines;
  td::QueueMessageBoxAnswer(IDNO);
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, 101);  // no name
    SetDlgItemText(dlg, 301, "alpha");
    Click(dlg, 101);  // answered No
    SelectLine(dlg, 1);
    Click(dlg, 103);
    afterDelete = std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0)) + " " + Text(dlg, 301);
    SelectLine(dlg, 1);
    Click(dlg, 103);  // the last line: no selection, no name
    afterDelete += " | " + std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0)) + " '" +
                   Text(dlg, 301) + "'";
    Click(dlg, IDOK);
  });
  CDisplayControlDlg dialog(Listed());
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(afterDelete, "1 Gamma | -1 ''");
  EXPECT_EQ(host.boxes, std::vector<std::string>{"Zovad|You must specify a name to save a display"});
  std::string path = dir.host("work/run.prb");
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_EQ(td::MessageBoxLog().size(), 1u);
  EXPECT_EQ(td::MessageBoxLog()[0], "Zovad|alpha already exists in the current session.\nSave will change the "
                                    "definition known to the\ncurrent session of Zovad as well as writing it to\n" +
                                        path + ".\n\nDo you wish to continue with Save?");
  EXPECT_EQ(Listed(), std::vector<std::string>{"Alpha(TRAN)"});
  EXPECT_EQ(dialog.Lines(), std::vector<std::string>{"Alpha(TRAN)"});
  EXPECT_FALSE(Holds(dir.read("work/run.prb"), "Beta"));
  EXPECT_TRUE(Holds(before, "Beta"));
  // The deleted displays are named, not the one that took their place.
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"Delete", "Beta", "Delete", "Gamma", "Exit"}));
}

TEST_F(DisplayControl, SaveToGoesIntoTheChosenFileOnceAndTheShownLinesReplay) {
  const std::string other = dir.win("work/other.prb");
  td::CommonDialogAnswer chosen, cancelled;
  chosen.files = {other};
  cancelled.ok = false;
  td::QueueCommonDialogAnswer(chosen);     // Save To...
  td::QueueCommonDialogAnswer(cancelled);  // Copy To...

  std::string listed;
  td::QueueDialogScript([&](HWND dlg) {
    SetDlgItemText(dlg, 301, "First");
    Click(dlg, 102);
    SetDlgItemText(dlg, 301, "Second");
    Click(dlg, 101);
    Click(dlg, 107);  // Copy To... the selected new line, cancelled
    char line[64] = "";
    SendDlgItemMessage(dlg, 401, LB_GETTEXT, static_cast<WPARAM>(SendDlgItemMessage(dlg, 401, LB_GETCURSEL, 0, 0)),
                       reinterpret_cast<LPARAM>(line));
    listed = std::to_string(SendDlgItemMessage(dlg, 401, LB_GETCOUNT, 0, 0)) + " " + line;
    Click(dlg, IDOK);
  });
  CDisplayControlDlg dialog(Listed());
  dialog.analysisFlags = 4;
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(listed, "2 Second(TRAN)");
  const std::string copied = dir.read("work/other.prb"), saved = dir.read("work/run.prb");
  EXPECT_TRUE(Holds(copied, "BEGIN DISPLAY First\n"));
  EXPECT_FALSE(Holds(copied, "Second"));
  EXPECT_TRUE(Holds(saved, "BEGIN DISPLAY Second\n"));
  EXPECT_FALSE(Holds(saved, "First"));
  const std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "SaveFile");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
            (std::vector<std::string>{"Save", "First", "Save", "Second", "Exit"}));
  // The recorded lines played on the same window write the same files and
  // record the same lines.
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  CDisplayControlDlg replayed(Listed());
  EXPECT_EQ(Replay(text, &replayed), "");
  EXPECT_EQ(dir.read("work/other.prb"), copied);
  EXPECT_EQ(dir.read("work/run.prb"), saved);
  EXPECT_EQ(Recorded(), lines);
}

// Delete From and Load pass a file that does not exist on to the action,
// which reports it in its own words: the delete fails ("Unable to delete
// the display", nothing recorded but the target), the load cannot open it.
TEST_F(DisplayControl, AMissingFileIsReportedByTheActionItself) {
  ASSERT_EQ(DisplayReplaceByCapture("Alpha"), 0);
  const std::string missing = dir.win("work/none.prb");
  td::CommonDialogAnswer chosen;
  chosen.files = {missing};
  td::QueueCommonDialogAnswer(chosen);  // Delete From...
  td::QueueCommonDialogAnswer(chosen);  // Load...
  td::QueueDialogScript([&](HWND dlg) {
    SelectLine(dlg, 0);
    Click(dlg, 104);
    Click(dlg, 106);
    Click(dlg, IDOK);
  });
  CDisplayControlDlg dialog(Listed());
  EXPECT_EQ(dialog.DoModal(nullptr), IDOK);
  ASSERT_EQ(host.boxes.size(), 2u);
  EXPECT_EQ(host.boxes[0], "Zovad|Unable to delete the display");
  EXPECT_TRUE(Holds(host.boxes[1], "Zovad|Cannot open file '")) << host.boxes[1];
  EXPECT_EQ(Listed(), std::vector<std::string>{"Alpha(TRAN)"});
  const std::vector<std::string> lines = Recorded();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "DeleteFile");
  EXPECT_EQ(lines[2], "Load");
  EXPECT_EQ(lines[4], "Exit");
  EXPECT_FALSE(std::filesystem::exists(dir.host("work/none.prb")));
}

// Random keyword blocks with names and noise (seeded, bounded): every
// replay ends, writes only the test's files and leaves a sorted list.
TEST_F(DisplayControl, RandomBlocksAlwaysEndAndWriteOnlyTheirFiles) {
  std::mt19937 random(7);
  const std::vector<std::string> paths = {dir.win("work/a.prb"), dir.win("work/b.prb"), dir.win("work/run.prb"),
                                          dir.win("work/missing/c.prb")};
  const std::vector<std::string> names = {"One", "one", "Two", "LAST SESSION", std::string(300, 'n'), "(x)", "\"q\""};
  const std::vector<std::string> keywords = {"SaveFile", "Save", "DeleteFile", "DeleteAll", "Delete",
                                             "Copy",     "Restore", "Load", "exit", "noise"};
  auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  for (int round = 0; round < 150; ++round) {
    std::string text;
    const int blocks = 1 + static_cast<int>(random() % 8);
    for (int b = 0; b < blocks; ++b) {
      const std::string key = pick(keywords);
      text += key + "\n";
      if (key == "SaveFile" || key == "DeleteFile" || key == "Load") text += pick(paths) + "\n";
      else if (key != "DeleteAll" && key != "exit" && key != "noise") text += pick(names) + "\n";
    }
    CDisplayControlDlg dialog(Listed());
    Replay(text + "view fit\n", &dialog);
    EXPECT_TRUE(dialog.m_result == IDOK || dialog.m_result == kDisplayControlRestored) << text;
    const std::vector<std::string> listed = Listed();
    for (std::size_t i = 1; i < listed.size(); ++i)
      EXPECT_LE(strcasecmp(listed[i - 1].c_str(), listed[i].c_str()), 0) << text;
  }
  g_playback.active = nullptr;
  // Nothing but the named files (and the log) in the work folder.
  for (const auto& entry : std::filesystem::directory_iterator(dir.host("work"))) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "a.prb" || name == "b.prb" || name == "run.prb" || name == "rec.cmd") << name;
  }
}

}  // namespace display_control_dialog_test
}  // namespace
