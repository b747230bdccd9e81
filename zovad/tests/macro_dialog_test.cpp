// The Macros dialog: its playback writes the same lines it reads and its
// second playback gives the same files; Save To and Delete From files
// followed through a playback; the shown dialog's Save of an existing name,
// Delete of the last line and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/testing/processes.h"
#include "platform/testing/testdir.h"
#include "platform/window/testdriver.h"
#include "platform/window/window.h"
#include "plot/commands/command_file.h"
#include "plot/tests/test_host.h"
#include "zovad/commands/command_language.h"
#include "zovad/context/viewer_context.h"
#include "zovad/definitions/definition_files.h"
#include "zovad/definitions/macro_definitions.h"
#include "zovad/dialogs/macro_dialog.h"
#include "zovad/tests/goal_fixture.h"

namespace {
namespace macro_dialog_test {

namespace td = kstv::testdriver;

class MacrosDialog : public ::testing::Test {
 protected:
  MacrosDialog() : w(320, 200, {0, 1, 2}) {
    local = w.dir.win("work/run.prb");
    context.context->localSettingsFile = strdup(local.c_str());
  }
  ~MacrosDialog() override {
    td::ClearDialogScripts();
    g_playback.active = nullptr;
    StopCommandLog();
  }
  // The file and the table start with Gain and Sq.
  void Start() {
    w.dir.write("work/run.prb", "[MACROS]\nGain(a,b) = b/a\nSq(x) = x*x\n");
    FreeMacros();
    ASSERT_EQ(ReadPrbFile(local.c_str(), 0, kPrbMacros, 0, 1), 1);
  }
  // Plays lines through Trace Macro while recording into rec: the lines
  // recorded after the log's title line.
  std::vector<std::string> Play(const std::string& lines, const char* rec) {
    EXPECT_EQ(StartCommandLog(w.dir.win(std::string("work/") + rec).c_str()), 1);
    auto source = std::make_unique<CIpcTextSource>(lines.c_str());
    g_playback.active = source.get();
    RunMacrosDialog();
    g_playback.active = nullptr;
    StopCommandLog();
    const std::vector<std::string> read = kstv::testing::ReadLines(w.dir.host(std::string("work/") + rec));
    return read.empty() ? read : std::vector<std::string>(read.begin() + 1, read.end());
  }
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const MacroDefinition* m = g_viewerContextSlot->macros; m; m = m->next) names.push_back(m->name);
    return names;
  }

  plottest::PlotTestWindow w;
  goaltest::ContextInSlot context;
  std::string local;
};

// Saving an existing name is a Modify whatever the keyword says; the
// recorded lines played again from the same start give the same file and
// the same lines.
TEST_F(MacrosDialog, PlaybackRecordsModifyAndReplaysToTheSameState) {
  Start();
  const std::vector<std::string> first =
      Play("Add\nGain(a,b) = a/b\nAdd\nTwice(x) = 2*x\nDelete\nSq(x) = x*x\nExit\n", "first.cmd");
  const std::vector<std::string> expected{"Trace Macro", "Modify", "Gain(a,b) = a/b", "Add", "Twice(x) = 2*x",
                                          "Delete",      "Sq(x) = x*x", "Exit"};
  EXPECT_EQ(first, expected);
  const std::string file = w.dir.read("work/run.prb");
  EXPECT_EQ(file, "[MACROS]\nGain(a,b) = a/b\nTwice(x) = 2*x\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gain", "Twice"}));

  Start();
  std::string again;
  for (std::size_t i = 1; i < first.size(); ++i) again += first[i] + "\n";
  EXPECT_EQ(Play(again, "second.cmd"), expected);
  EXPECT_EQ(w.dir.read("work/run.prb"), file);
  EXPECT_TRUE(w.host.boxes.empty()) << w.host.boxes[0];
}

// A Delete From's path line is not taken for a definition: each file choice
// holds for the rest of the playback, and a recording made meanwhile keeps
// it. A line that is no keyword ends the playback, consumed.
TEST_F(MacrosDialog, SaveFileAndDeleteFileHoldForTheRestOfThePlayback) {
  Start();
  const std::string other = w.dir.win("work/other.prb");
  const std::string lines = "SaveFile\n" + other + "\nAdd\nA1 = V(1)\nAdd\nB1 = V(2)\nDeleteFile\n" + other +
                            "\nDelete\nA1 = V(1)\nnot a keyword\nview fit\n";
  const std::vector<std::string> recorded = Play(lines, "rec.cmd");
  EXPECT_EQ(recorded, (std::vector<std::string>{"Trace Macro", "SaveFile", other, "Add", "A1 = V(1)", "Add",
                                                "B1 = V(2)", "DeleteFile", other, "Delete", "A1 = V(1)", "Exit"}));
  EXPECT_EQ(w.dir.read("work/other.prb"), "[MACROS]\nB1 = V(2)\n");
  EXPECT_EQ(w.dir.read("work/run.prb"), "[MACROS]\nGain(a,b) = b/a\nSq(x) = x*x\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"B1", "Gain", "Sq"}));

  // Load: a file that cannot be read changes nothing and records nothing;
  // a readable one adds its macros.
  w.dir.write("work/more.prb", "[MACROS]\nC1 = V(3)\n");
  const std::string more = w.dir.win("work/more.prb");
  EXPECT_EQ(Play("Load\n" + w.dir.win("work/none.prb") + "\nLoad\n" + more + "\nExit\n", "load.cmd"),
            (std::vector<std::string>{"Trace Macro", "Load", more, "Exit"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"B1", "C1", "Gain", "Sq"}));
}

void Click(HWND dlg, int id) { SendMessage(GetDlgItem(dlg, id), BM_CLICK, 0, 0); }
void Type(HWND dlg, const char* text) {
  SetDlgItemText(dlg, kMacroDefinitionEdit, text);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kMacroDefinitionEdit, EN_CHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dlg, kMacroDefinitionEdit)));
}
void Pick(HWND dlg, int index) {
  SendDlgItemMessage(dlg, kMacroList, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessage(dlg, WM_COMMAND, MAKEWPARAM(kMacroList, LBN_SELCHANGE),
              reinterpret_cast<LPARAM>(GetDlgItem(dlg, kMacroList)));
}
std::vector<std::string> ListLines(HWND dlg) {
  std::vector<std::string> lines;
  const int n = static_cast<int>(SendDlgItemMessage(dlg, kMacroList, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    char text[600];
    SendDlgItemMessage(dlg, kMacroList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    lines.push_back(text);
  }
  return lines;
}
std::string Box(HWND dlg) {
  char text[600];
  GetDlgItemText(dlg, kMacroDefinitionEdit, text, sizeof text);
  return text;
}

// The shown dialog: an existing name replaces its line and is recorded as
// Modify; the refusals give their texts and record nothing; deleting the
// last line leaves no selection and an empty box.
TEST_F(MacrosDialog, TheShownDialogReplacesDeletesAndRefuses) {
  Start();
  ASSERT_EQ(StartCommandLog(w.dir.win("work/shown.cmd").c_str()), 1);
  std::vector<std::string> afterSave, afterDelete;
  std::string boxAfterDelete;
  int selectionAfterDelete = 0;
  td::QueueDialogScript([&](HWND dlg) {
    Click(dlg, kMacroSave);  // empty box
    Click(dlg, kMacroDelete);  // nothing selected
    Type(dlg, "sin(x) = x");
    Click(dlg, kMacroSave);
    Type(dlg, "= x");
    Click(dlg, kMacroSave);
    Type(dlg, "gain(a,b) = a*b");
    Click(dlg, kMacroSave);
    afterSave = ListLines(dlg);
    Pick(dlg, 1);
    Click(dlg, kMacroDelete);
    afterDelete = ListLines(dlg);
    boxAfterDelete = Box(dlg);
    selectionAfterDelete = static_cast<int>(SendDlgItemMessage(dlg, kMacroList, LB_GETCURSEL, 0, 0));
    Click(dlg, IDOK);
  });
  RunMacrosDialog();
  StopCommandLog();
  EXPECT_EQ(afterSave, (std::vector<std::string>{"gain(a,b) = a*b", "Sq(x) = x*x"}));
  EXPECT_EQ(afterDelete, (std::vector<std::string>{"gain(a,b) = a*b"}));
  EXPECT_EQ(boxAfterDelete, "");
  EXPECT_EQ(selectionAfterDelete, -1);
  // Warnings are recorded as "caption|text" (no caption).
  EXPECT_EQ(w.host.boxes, (std::vector<std::string>{"|You must specify a macro to save",
                                                     "|You must select a macro to delete", "|Invalid macro name",
                                                     "|ERROR: syntax error"}));
  EXPECT_EQ(w.dir.read("work/run.prb"), "[MACROS]\ngain(a,b) = a*b\n");
  const std::vector<std::string> lines = kstv::testing::ReadLines(w.dir.host("work/shown.cmd"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"Trace Macro", "Modify", "gain(a,b) = a*b", "Delete", "Sq(x) = x*x", "Exit"}));
}

// Save takes the box as typed: blanks alone read as an empty line and do
// nothing (no box, nothing written or recorded); a definition with blanks
// around it is saved, listed and recorded with them.
TEST_F(MacrosDialog, SaveTakesTheBoxAsTyped) {
  Start();
  ASSERT_EQ(StartCommandLog(w.dir.win("work/typed.cmd").c_str()), 1);
  std::vector<std::string> afterBlanks, afterSave;
  std::string boxAfterBlanks;
  td::QueueDialogScript([&](HWND dlg) {
    Type(dlg, "   ");
    Click(dlg, kMacroSave);
    afterBlanks = ListLines(dlg);
    boxAfterBlanks = Box(dlg);
    Type(dlg, " Tw(x) = 2*x ");
    Click(dlg, kMacroSave);
    afterSave = ListLines(dlg);
    Click(dlg, IDOK);
  });
  RunMacrosDialog();
  StopCommandLog();
  EXPECT_TRUE(w.host.boxes.empty());
  EXPECT_EQ(afterBlanks, (std::vector<std::string>{"Gain(a, b) = b/a", "Sq(x) = x*x"}));
  EXPECT_EQ(boxAfterBlanks, "   ");  // left as it was
  // The table's own lines in their display form ("a, b"); sorted ignoring
  // case, the leading blank first.
  EXPECT_EQ(afterSave, (std::vector<std::string>{" Tw(x) = 2*x ", "Gain(a, b) = b/a", "Sq(x) = x*x"}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Gain", "Sq", "Tw"}));
  const std::vector<std::string> lines = kstv::testing::ReadLines(w.dir.host("work/typed.cmd"));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()),
            (std::vector<std::string>{"Trace Macro", "Add", " Tw(x) = 2*x ", "Exit"}));
}

// The list is sorted by the system, which compares letters as capitals:
// "_" (95) comes after every letter then (A is 65, Z 90), where a
// comparison in small letters (a is 97) would put it before them. The
// definition shown for a line is that line's.
TEST_F(MacrosDialog, TheListIsInTheSystemsOrder) {
  Start();
  std::vector<std::string> listed;
  std::string picked;
  td::QueueDialogScript([&](HWND dlg) {
    Type(dlg, "a_b(x) = x");
    Click(dlg, kMacroSave);
    Type(dlg, "aab(x) = x");
    Click(dlg, kMacroSave);
    listed = ListLines(dlg);
    Pick(dlg, 1);
    picked = Box(dlg);
    Click(dlg, IDOK);
  });
  RunMacrosDialog();
  EXPECT_TRUE(w.host.boxes.empty());
  EXPECT_EQ(listed, (std::vector<std::string>{"aab(x) = x", "a_b(x) = x", "Gain(a, b) = b/a", "Sq(x) = x*x"}));
  EXPECT_EQ(picked, "a_b(x) = x");
}

}  // namespace macro_dialog_test
}  // namespace
